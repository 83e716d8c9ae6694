-- A run's identity as its replay proves it: the start world and what the
-- replay made of it. A run id is the uploader's word and ranks nothing.
ALTER TABLE runs ADD COLUMN replay_digest TEXT NOT NULL DEFAULT '';
CREATE UNIQUE INDEX runs_replay ON runs (replay_digest) WHERE status = 'verified' AND replay_digest <> '';
