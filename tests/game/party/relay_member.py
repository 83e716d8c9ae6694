"""A party member spoken from outside the game: plain HTTP and UDP.

It signs in, joins a session by its code, binds its relay allocation and
speaks the transport and party wire to the host: the connect handshake, the
reliable-sequenced frames (kind 5, u16 sequence) and their acknowledgements
(kind 6, u16 next expected, u64 bits), pings, and the party wire's frames
(tag u8, arg i32, payload). Whether it acknowledges is the caller's choice.
"""
import base64
import json
import os
import socket
import struct
import time
import urllib.request

RELAY_DATA, RELAY_BIND, RELAY_BOUND, RELAY_KEEPALIVE, RELAY_PEER_GONE = 5, 1, 2, 4, 6
CONNECT, ACCEPT, CLOSE, RELIABLE, ACK, PING, PONG = 1, 2, 3, 5, 6, 7, 8
TAG_ASSIGN, TAG_DATA = 1, 16
WINDOW = 64


def post(url, path, body, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    request = urllib.request.Request(url + path, data=json.dumps(body).encode(), method="POST",
                                     headers=headers)
    with urllib.request.urlopen(request, timeout=10) as response:
        return json.loads(response.read())


class Member:
    def __init__(self, url, code, acknowledges):
        signed = post(url, "/v1/signin", {"identity": os.urandom(32).hex()})
        joined = post(url, "/v1/sessions/join", {"code": code}, signed["access_token"])
        relay = joined["relay"]
        allocation = relay["allocation"]
        self.allocation = base64.urlsafe_b64decode(allocation + "=" * (-len(allocation) % 4))
        self.relay = (relay["host"], relay["port"])
        self.acknowledges = acknowledges
        self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.udp.setblocking(False)
        self.token = struct.unpack("<I", os.urandom(4))[0]
        self.bound = self.accepted = False
        self.closed = False  # the host closed this member's connection
        self.local_id = None
        self.expected = 0  # the next reliable sequence from the host
        self.held = {}
        self.frames = []  # party wire frames from the host, in order: (tag, arg, payload)
        self.next_sequence = 0
        self.unacked = {}  # sequence -> (datagram, sent at)
        self.last_ping = 0.0

    def relay_send(self, kind, body=b""):
        self.udp.sendto(struct.pack("<BBBBI", 0x56, 1, kind, 0, 0) + body, self.relay)

    def send(self, body):
        self.relay_send(RELAY_DATA, body)

    def handshake(self, timeout=20):
        deadline = time.monotonic() + timeout
        while not (self.accepted and self.local_id is not None):
            if time.monotonic() > deadline:
                raise TimeoutError("the host never accepted and assigned this member")
            if not self.bound:
                self.relay_send(RELAY_BIND, self.allocation)
            elif not self.accepted:
                self.send(struct.pack("<BI", CONNECT, self.token))
            self.pump(0.1)

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            self.receive()
            now = time.monotonic()
            if self.accepted and now - self.last_ping >= 1.0:
                self.last_ping = now
                self.send(struct.pack("<BI", PING, int(now * 1000) & 0xFFFFFFFF))
                self.relay_send(RELAY_KEEPALIVE)
            for sequence, (datagram, sent) in list(self.unacked.items()):
                if now - sent > 0.3:
                    self.send(datagram)
                    self.unacked[sequence] = (datagram, now)
            if now >= end:
                return
            time.sleep(0.002)

    def receive(self):
        while True:
            try:
                datagram = self.udp.recv(2048)
            except BlockingIOError:
                return
            if len(datagram) < 8 or datagram[0] != 0x56:
                continue
            kind = datagram[2]
            body = datagram[8:]
            if kind == RELAY_BOUND:
                self.bound = True
            elif kind == RELAY_DATA and body:
                self.transport(body)

    def transport(self, body):
        kind = body[0]
        if kind == ACCEPT and struct.unpack_from("<I", body, 1)[0] == self.token:
            self.accepted = True
        elif kind == CLOSE:
            self.closed = True
        elif kind == PING:
            self.send(bytes([PONG]) + body[1:5])
        elif kind == ACK:
            following, bits = struct.unpack_from("<HQ", body, 1)
            for sequence in list(self.unacked):
                distance = (sequence - following) & 0xFFFF
                if distance >= 0x8000 or (1 <= distance <= 64 and bits >> (distance - 1) & 1):
                    del self.unacked[sequence]
        elif kind == RELIABLE:
            sequence = struct.unpack_from("<H", body, 1)[0]
            distance = (sequence - self.expected) & 0xFFFF
            if distance < WINDOW:
                self.held.setdefault(sequence, body[3:])
            while self.expected in self.held:
                self.frame(self.held.pop(self.expected))
                self.expected = (self.expected + 1) & 0xFFFF
            if self.acknowledges:
                bits = sum(1 << (i - 1) for i in range(1, WINDOW)
                           if (self.expected + i) & 0xFFFF in self.held)
                self.send(struct.pack("<BHQ", ACK, self.expected, bits))

    def frame(self, payload):
        tag, arg = struct.unpack_from("<Bi", payload)
        if tag == TAG_ASSIGN:
            self.local_id = arg
        self.frames.append((tag, arg, payload[5:]))

    def can_send(self):
        return len(self.unacked) < WINDOW

    def send_party(self, payload):
        """A party Data frame to the host, over the reliable pipeline."""
        sequence = self.next_sequence
        self.next_sequence = (sequence + 1) & 0xFFFF
        datagram = struct.pack("<BH", RELIABLE, sequence) + struct.pack(
            "<Bi", TAG_DATA, self.local_id) + payload
        self.unacked[sequence] = (datagram, time.monotonic())
        self.send(datagram)
