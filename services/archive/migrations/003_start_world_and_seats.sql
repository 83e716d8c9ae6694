-- The start world a replay began from: the seeds, the start world's hash, the
-- classes and the seats. One verified run per start world ranks, the one that
-- got furthest, so a run cut short under another id never ranks beside itself.
ALTER TABLE runs ADD COLUMN start_digest TEXT NOT NULL DEFAULT '';
CREATE UNIQUE INDEX runs_start_world ON runs (start_digest) WHERE status = 'verified' AND start_digest <> '';
-- Who the recording seated in each seat (its seat claim, empty when it names
-- nobody): a run id and a seat belong to the players the recording names.
ALTER TABLE seats ADD COLUMN seated TEXT NOT NULL DEFAULT '';
