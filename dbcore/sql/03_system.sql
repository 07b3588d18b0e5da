-- System tables: registered users, the operation journal, the journalled tables and their change
-- counters, and the upkeep of the object registry "$global".

-- Journal subsessions are numbered from 2147483647 up, so that a subsession is told apart from the
-- login result codes that share the column transid, and shows as transid - 2147483646 (1, 2, ...).
CREATE SEQUENCE s_qvesession AS bigint START 2147483647 MINVALUE 2147483647;
CREATE SEQUENCE o_control;

-- password: MD5 hex digest of the user's password; level 3 is the administrator; active 'Y' or
-- blocked; session: server process id of the user's connection while logged in; subsession: the
-- current journal subsession.
CREATE TABLE "$register_user" (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    register_date timestamp DEFAULT now(),
    nickname varchar(32) NOT NULL,
    username varchar(64),
    password varchar(32),
    level integer DEFAULT 0,
    active char(1) DEFAULT 'Y',
    session integer,
    subsession bigint
);
CREATE INDEX ON "$register_user" (session);
CREATE INDEX ON "$register_user" (trim(nickname));

-- One row per journalled table: name, display name (comment), the prefix of its journal triggers
-- <prefix>_insert, <prefix>_delete and <prefix>_update, and a counter ("lastID") that advances with
-- every transaction that changes the table.
CREATE TABLE "$table_info" (
    id serial PRIMARY KEY,
    name varchar(64) NOT NULL UNIQUE,
    "lastID" integer NOT NULL DEFAULT 0,
    comment varchar(128),
    prefix varchar(16) NOT NULL
);

-- operation: 'L' login, 'E' logout, 'C' create, 'U' update, 'D' delete, 'T' undo of the entry named
-- by reference. status: 'S' saved, 'R' refused (logins) or undone. transid: the login result code on
-- 'L' rows, 0 on 'E' rows, the subsession on change rows. Change rows name the table (tableid), the
-- row (refid) and the copy of the row in the schema backup (bckid); xact groups the rows of one
-- transaction into one undo step.
CREATE TABLE "$operation_journal" (
    id integer NOT NULL DEFAULT nextval('o_control') PRIMARY KEY,
    transid bigint,
    moment timestamp DEFAULT now(),
    usrid integer REFERENCES "$register_user" (id),
    operation char(1),
    status char(1),
    comment varchar(256),
    reference integer,
    tableid integer REFERENCES "$table_info" (id),
    refid integer,
    bckid integer,
    xact bigint
);
CREATE INDEX ON "$operation_journal" (tableid, refid);
CREATE INDEX ON "$operation_journal" (transid);
CREATE INDEX ON "$operation_journal" (usrid, operation);
CREATE INDEX ON "$operation_journal" (moment);

-- The registered users as the login dialog's test role may see them: no password.
CREATE VIEW "$register_user_list" AS
SELECT id, nickname, username, username || '(' || nickname || ')' AS vuser, session
FROM "$register_user"
WHERE active <> 'N';

-- Every new owner object gets its "$global" row (with a fresh uid) and the name of its table; a row
-- that an import inserted beforehand with the id alone gets the table name.
CREATE FUNCTION _register_object() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    INSERT INTO "$global" (id, tablename) VALUES (NEW.id, TG_TABLE_NAME)
    ON CONFLICT (id) DO UPDATE SET tablename = EXCLUDED.tablename
    WHERE "$global".tablename IS DISTINCT FROM EXCLUDED.tablename;
    RETURN NULL;
END $$;
