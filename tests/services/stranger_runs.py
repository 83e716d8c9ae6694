"""Runs as a stranger makes them, for the hostile suite, the load test and the load
benchmark: a recording and its report from velmora-headless, the same run under
another id, the multipart body of an upload, and one HTTP request from a chosen
loopback address. Python's standard library only."""
import http.client
import json
import os
import struct
import subprocess
import zlib


def record(headless, folder, seed, ticks, seats=1, over=False):
    """ticks ticks of a run; over: the last of them the host's abandon, so the run is over as
    the runs the game publishes are."""
    stem = f"{seed}-{seats}-{ticks}{'-over' if over else ''}"
    recording, report = folder / f"{stem}.vqxrun", folder / f"{stem}.json"
    subprocess.run([headless, "--seed", str(seed), "--seats", str(seats), "--ticks", str(ticks),
                    *(["--abandon-at", str(ticks - 1)] if over else []),
                    "--record", str(recording), "--report", str(report)],
                   env={**os.environ, "VELMORA_DATA_DIR": str(folder)}, check=True,
                   stdout=subprocess.DEVNULL)
    raw = json.loads(report.read_text())
    raw["RankedEligible"] = True  # as the run screens mark a whole run's final report
    return recording.read_bytes(), raw


def with_run_id(recording, raw, run_id):
    """The same run under another id: the header's id and its CRC, and the report's."""
    at = 6
    length = struct.unpack_from("<I", recording, at + 1)[0]
    payload = bytearray(recording[at + 5:at + 5 + length])
    old = raw["RunId"].encode()
    where = payload.find(struct.pack("<H", len(old)) + old)
    payload[where + 2:where + 2 + len(old)] = run_id.encode()
    crc = struct.pack("<I", zlib.crc32(payload) & 0xFFFFFFFF)
    out = recording[:at + 5] + bytes(payload) + crc + recording[at + 5 + length + 4:]
    return out, {**raw, "RunId": run_id}


def multipart(recording, raw, title=None):
    """The upload's body and its Content-Type."""
    boundary = "strangerboundary"
    body = (f"--{boundary}\r\nContent-Disposition: form-data; name=\"recording\"; "
            f"filename=\"run.vqxrun\"\r\nContent-Type: application/octet-stream\r\n\r\n").encode()
    body += recording + (f"\r\n--{boundary}\r\nContent-Disposition: form-data; name=\"report\"; "
                         f"filename=\"report.json\"\r\nContent-Type: application/json\r\n\r\n"
                         ).encode()
    body += json.dumps(raw).encode()
    if title:
        body += (f"\r\n--{boundary}\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\n"
                 f"{title}").encode()
    body += f"\r\n--{boundary}--\r\n".encode()
    return body, f"multipart/form-data; boundary={boundary}"


def call(port, source, method, path, body=None, token=None, headers=None):
    """One request on a connection of its own from source: (status, JSON or None, Retry-After);
    status 0 when the connection failed."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30,
                                            source_address=(source, 0))
    sent = dict(headers or {})
    if token:
        sent["Authorization"] = "Bearer " + token
    if isinstance(body, dict):
        body, sent["Content-Type"] = json.dumps(body), "application/json"
    try:
        connection.request(method, path, body=body, headers=sent)
        response = connection.getresponse()
        data = response.read()
        return response.status, (json.loads(data) if data[:1] == b"{" else None), \
            response.getheader("Retry-After")
    except OSError:
        return 0, None, None
    finally:
        connection.close()
