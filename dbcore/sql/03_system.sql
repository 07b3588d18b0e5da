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
) WITH (fillfactor = 10);  -- room on each page for the counters' frequent updates

-- operation: 'L' login, 'E' logout, 'C' create, 'U' update, 'D' delete, 'T' undo of the entry named
-- by reference. status: 'S' saved, 'R' refused (logins) or undone. transid: the login result code on
-- 'L' rows, 0 on 'E' rows, the subsession on change rows. Change rows name the table (tableid), the
-- row (refid) and the copy of the row in the schema backup (bckid); xact groups the rows of one
-- transaction into one undo step.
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

-- A user who made journalled changes stays registered (the journal names him); checked on deletion
-- rather than by a key, which would lock the user's row with every journalled change.
CREATE FUNCTION _keep_journalled_user() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM "$operation_journal" WHERE usrid = OLD.id AND operation <> 'L' AND operation <> 'E') THEN
        RAISE EXCEPTION 'user % has journalled changes and cannot be deleted', trim(OLD.nickname)
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN OLD;
END $$;
CREATE TRIGGER register_user_delete BEFORE DELETE ON "$register_user"
    FOR EACH ROW EXECUTE FUNCTION _keep_journalled_user();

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
