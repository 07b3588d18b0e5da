-- System tables: registered users, their passwords and remembered logins, the operation journal, the
-- journalled tables and their change counters (their functions: 03_users.sql).

-- Journal subsessions are numbered from 2147483647 up, so that a subsession is told apart from the
-- login result codes that share the column transid, and shows as transid - 2147483646 (1, 2, ...).
CREATE SEQUENCE s_qvesession AS bigint START 2147483647 MINVALUE 2147483647;
CREATE SEQUENCE o_control;

-- password: "********" while the user has a password (the hash itself is kept in "$user_secret",
-- which the users' role cannot read); level 3 is the administrator; active 'Y' or blocked; session:
-- server process id of the user's connection while logged in; subsession: the current journal
-- subsession; session_key: the hash of the random key that binds that server process to the user
-- (the process holds the key itself, see qve_login); replaying: the transaction in which undo or
-- redo of this user's session restores rows, whose changes are counted but not journalled.
CREATE TABLE "$register_user" (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    register_date timestamp DEFAULT now(),
    nickname varchar(32) NOT NULL,
    username varchar(64),
    password varchar(32),
    level integer DEFAULT 0,
    active char(1) DEFAULT 'Y',
    session integer,
    subsession bigint,
    session_key bytea,
    replaying bigint
);
CREATE INDEX ON "$register_user" (session);
CREATE INDEX ON "$register_user" (trim(nickname));

-- Password hashes: crypt() with a bcrypt salt, or the MD5 hex digest of an older database, which the
-- next login replaces by a salted hash.
CREATE TABLE "$user_secret" (
    user_id integer PRIMARY KEY REFERENCES "$register_user" (id) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
    hash text NOT NULL
);

-- Remembered logins: the SHA-256 of each random token a login with "remember" handed out. A password
-- change, blocking the user and the explicit logout of the session that holds it revoke a token.
CREATE TABLE "$user_token" (
    token_hash bytea PRIMARY KEY,
    user_id integer NOT NULL REFERENCES "$register_user" (id) ON DELETE CASCADE,
    issued timestamp NOT NULL DEFAULT now()
);
CREATE INDEX ON "$user_token" (user_id);

-- One row per journalled table: name, display name (comment) and the prefix of its journal triggers
-- <prefix>_insert, <prefix>_delete and <prefix>_update.
CREATE TABLE "$table_info" (
    id serial PRIMARY KEY,
    name varchar(64) NOT NULL UNIQUE,
    comment varchar(128),
    prefix varchar(16) NOT NULL
);

-- Change counters: a table's counter is the sum of its rows here. Each server process advances a row
-- of its own, once per transaction that changes the table, so that writers never wait for each
-- other; the sum moves when such a transaction commits. Rows of ended processes are folded into the
-- row of process 0 at logins.
CREATE TABLE "$table_counter" (
    table_id integer NOT NULL,
    pid integer NOT NULL,
    changes bigint NOT NULL,
    PRIMARY KEY (table_id, pid)
);

-- operation: 'L' login, 'E' logout, 'C' create, 'U' update, 'D' delete, 'T' undo of the entry named
-- by reference. status: 'S' saved, 'R' refused (logins) or undone; on a 'T' row 'S' while the undone
-- entry may be redone, 'R' once it was redone or a later change of its subsession discarded it.
-- transid: the login result code on 'L' rows, 0 on 'E' rows, the subsession on change rows. Change
-- rows name the table (tableid), the row (refid) and the copy of the row in the schema backup
-- (bckid); xact groups the rows of one transaction into one undo step ('T' rows carry the step they
-- undid).
CREATE TABLE "$operation_journal" (
    id integer NOT NULL DEFAULT nextval('o_control') PRIMARY KEY,
    transid bigint,
    moment timestamp DEFAULT now(),
    usrid integer,
    operation char(1),
    status char(1),
    comment varchar(256),
    reference integer,
    tableid integer,
    refid integer,
    bckid integer,
    xact bigint
);
-- Few indexes, as every journalled change writes a row: the history of a row, the steps of a
-- subsession and the logins of a user.
CREATE INDEX ON "$operation_journal" (tableid, refid);
CREATE INDEX ON "$operation_journal" (transid);
CREATE INDEX ON "$operation_journal" (usrid) WHERE operation = 'L';
-- The undo rows of an entry (redo marks them undone), and the steps a subsession may still redo.
CREATE INDEX ON "$operation_journal" (reference) WHERE operation = 'T';
CREATE INDEX ON "$operation_journal" (transid) WHERE operation = 'T' AND status = 'S';

-- The registered users as the login dialog's test role may see them: no password.
CREATE VIEW "$register_user_list" AS
SELECT id, nickname, username, username || '(' || nickname || ')' AS vuser, session
FROM "$register_user"
WHERE active <> 'N';
