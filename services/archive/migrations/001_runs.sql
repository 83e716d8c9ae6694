CREATE TABLE runs (
  id TEXT PRIMARY KEY,
  host TEXT NOT NULL,
  status TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  recording_digest TEXT NOT NULL,
  report TEXT NOT NULL,
  version TEXT NOT NULL DEFAULT '',
  outcome TEXT NOT NULL DEFAULT '',
  uploaded_ms BIGINT NOT NULL,
  verified_ms BIGINT NOT NULL DEFAULT 0,
  cleared_floor INTEGER NOT NULL DEFAULT 0,
  cleared_room INTEGER NOT NULL DEFAULT 0,
  elapsed_ticks INTEGER NOT NULL DEFAULT 0,
  party_size INTEGER NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX runs_status ON runs (status);
CREATE INDEX runs_board ON runs (status, cleared_floor, cleared_room, elapsed_ticks, verified_ms);
CREATE TABLE seats (
  run_id TEXT NOT NULL REFERENCES runs (id),
  seat_id INTEGER NOT NULL,
  actor_id INTEGER NOT NULL,
  kind TEXT NOT NULL,
  cls INTEGER NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  player TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (run_id, actor_id)
);
CREATE TABLE achievements (
  player TEXT NOT NULL,
  id TEXT NOT NULL,
  run_id TEXT NOT NULL,
  earned_ms BIGINT NOT NULL,
  PRIMARY KEY (player, id)
);
