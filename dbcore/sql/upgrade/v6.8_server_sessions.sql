-- Upgrade of a 6.8 database whose logins, levels and journal only the program checked, to the checks
-- of the server: salted password hashes kept apart from the user list, logins that bind the server
-- process to its user, remembered logins by token, undo and redo for their own user with conflict
-- checks, change counters without a shared row, and the users' role kept to what its users may do.
-- Users, passwords (their MD5 digests, replaced by salted hashes at each user's next login), the
-- journal with what may still be undone and redone, and the data stay.
--
-- Run by the cluster's superuser from this folder, in one transaction, while no program is connected:
--   psql -X -v ON_ERROR_STOP=1 --single-transaction -d NAME -f v6.8_server_sessions.sql

CREATE SCHEMA crypto;
CREATE EXTENSION pgcrypto SCHEMA crypto;
GRANT USAGE ON SCHEMA crypto TO qve_owner;
SET ROLE qve_owner;

-- Sessions of the older program are not bound to their server processes: their users log in again.
ALTER TABLE "$register_user" ADD COLUMN session_key bytea, ADD COLUMN replaying bigint;
UPDATE "$register_user" SET session = NULL, subsession = NULL;

CREATE TABLE "$user_secret" (
    user_id integer PRIMARY KEY REFERENCES "$register_user" (id) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
    hash text NOT NULL
);
CREATE TABLE "$user_token" (
    token_hash bytea PRIMARY KEY,
    user_id integer NOT NULL REFERENCES "$register_user" (id) ON DELETE CASCADE,
    issued timestamp NOT NULL DEFAULT now()
);
CREATE INDEX ON "$user_token" (user_id);

-- The counters move out of "$table_info", each keeping its value.
CREATE TABLE "$table_counter" (
    table_id integer NOT NULL,
    pid integer NOT NULL,
    changes bigint NOT NULL,
    PRIMARY KEY (table_id, pid)
);
INSERT INTO "$table_counter" (table_id, pid, changes) SELECT id, 0, "lastID" FROM "$table_info" WHERE "lastID" <> 0;
ALTER TABLE "$table_info" DROP COLUMN "lastID";
ALTER TABLE "$table_info" RESET (fillfactor);

CREATE INDEX ON "$operation_journal" (reference) WHERE operation = 'T';
CREATE INDEX ON "$operation_journal" (transid) WHERE operation = 'T' AND status = 'S';

-- Undo rows carry the step they undid; those of steps that a later change of their subsession
-- discarded are no longer redoable.
UPDATE "$operation_journal" T SET xact = E.xact
FROM "$operation_journal" E WHERE T.operation = 'T' AND E.id = T.reference;
UPDATE "$operation_journal" T SET status = 'R'
FROM "$operation_journal" E
WHERE T.operation = 'T' AND T.status = 'S' AND E.id = T.reference
  AND (E.status <> 'R'
       OR E.id < (SELECT max(S.id) FROM "$operation_journal" S
                  WHERE S.transid = E.transid AND S.operation IN ('C', 'U', 'D') AND S.status = 'S'));

-- Functions of the older journal that the new one does without.
DROP FUNCTION _set_replaying(boolean), _row_columns(text), _backup_current(text, integer),
              _replay_entry("$operation_journal", boolean), _undo_entry("$operation_journal"),
              _redo_entry("$operation_journal"), _redoable(bigint);

\ir ../03_users.sql
\ir ../05_journal.sql

DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT id, name FROM "$table_info" ORDER BY id LOOP
        EXECUTE _journal_function_text('_journal_' || t.name, t.name, t.id);
        EXECUTE _replay_function_text('_replay_' || t.name, t.name);
    END LOOP;
END $$;

-- The MD5 digests move out of the user list (the trigger of 03_users.sql takes them).
UPDATE "$register_user" SET password = password WHERE password IS NOT NULL AND password <> '********';

\ir ../06_grants.sql
