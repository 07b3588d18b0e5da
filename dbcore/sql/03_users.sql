-- The functions and triggers of the system tables: users, logins and the binding of a server process
-- to its user, and the upkeep of the object registry "$global". Every statement here may run again
-- on a database that has them (the upgrade scripts include this file).

-- A user who made journalled changes stays registered (the journal names him); checked on deletion
-- rather than by a key, which would lock the user's row with every journalled change.
CREATE OR REPLACE FUNCTION _keep_journalled_user() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM public."$operation_journal" WHERE usrid = OLD.id AND operation <> 'L' AND operation <> 'E') THEN
        RAISE EXCEPTION 'user % has journalled changes and cannot be deleted', trim(OLD.nickname)
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN OLD;
END $$;
CREATE OR REPLACE TRIGGER register_user_delete BEFORE DELETE ON "$register_user"
    FOR EACH ROW EXECUTE FUNCTION _keep_journalled_user();

-- Every new owner object gets its "$global" row (with a fresh uid) and the name of its table; a row
-- that an import inserted beforehand with the id alone gets the table name.
CREATE OR REPLACE FUNCTION _register_object() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    INSERT INTO public."$global" (id, tablename) VALUES (NEW.id, TG_TABLE_NAME)
    ON CONFLICT (id) DO UPDATE SET tablename = EXCLUDED.tablename
    WHERE public."$global".tablename IS DISTINCT FROM EXCLUDED.tablename;
    RETURN NULL;
END $$;

-- The users' role reads "$register_user" but writes it only through the functions below, apart from
-- what the administrator's panel edits (see 06_grants.sql). A login binds the calling server process
-- to the user: the user's row records the process id and the hash of a random session key, and the
-- process keeps the key in its own setting qorvell.session_key, which no other connection can read.
-- A process whose id was reused after a crash has no key and is bound to nobody.

-- A password written into "$register_user" (an older program's MD5 digest, or by hand) moves into
-- "$user_secret"; the column keeps only the mask.
CREATE OR REPLACE FUNCTION _keep_password_secret() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    IF NEW.password IS NOT NULL AND NEW.password <> '********' THEN
        INSERT INTO public."$user_secret" (user_id, hash) VALUES (NEW.id, trim(NEW.password))
        ON CONFLICT (user_id) DO UPDATE SET hash = EXCLUDED.hash;
        NEW.password := '********';
    END IF;
    RETURN NEW;
END $$;
CREATE OR REPLACE TRIGGER register_user_password BEFORE INSERT OR UPDATE OF password ON "$register_user"
    FOR EACH ROW EXECUTE FUNCTION _keep_password_secret();

-- Blocking a user revokes his remembered logins.
CREATE OR REPLACE FUNCTION _revoke_tokens_of_blocked() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    IF trim(NEW.active) IS DISTINCT FROM 'Y' THEN
        DELETE FROM public."$user_token" WHERE user_id = NEW.id;
    END IF;
    RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER register_user_block AFTER UPDATE OF active ON "$register_user"
    FOR EACH ROW EXECUTE FUNCTION _revoke_tokens_of_blocked();

-- The hash under which session keys and tokens are kept. Its names are qualified, it sets no search
-- path and it is as stable as its body, so that the journal triggers, which call it for every row,
-- get it inlined.
CREATE OR REPLACE FUNCTION _secret_hash(secret text) RETURNS bytea
LANGUAGE sql STABLE AS $$
    SELECT pg_catalog.sha256(pg_catalog.convert_to(secret, 'UTF8'));
$$;

-- The user the calling server process is bound to (a row of nulls when none).
CREATE OR REPLACE FUNCTION _bound_user() RETURNS "$register_user"
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
    SELECT U.* FROM public."$register_user" U
    WHERE U.session = pg_backend_pid()
      AND U.session_key = public._secret_hash(current_setting('qorvell.session_key', true))
    ORDER BY U.id LIMIT 1;
$$;

-- The bound user; refuses a process that is bound to nobody.
CREATE OR REPLACE FUNCTION _caller() RETURNS "$register_user"
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    me public."$register_user" := public._bound_user();
BEGIN
    IF me.id IS NULL THEN
        RAISE EXCEPTION 'Пользователь КВЭ не авторизован' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN me;
END $$;

CREATE OR REPLACE FUNCTION qve_is_admin() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
    SELECT coalesce((public._bound_user()).level >= 3, false);
$$;

CREATE OR REPLACE FUNCTION _password_matches(hash text, secret text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
    SELECT CASE WHEN hash LIKE '$2%' THEN crypto.crypt(secret, hash) = hash
                ELSE md5(secret) = lower(hash) END;
$$;

CREATE OR REPLACE FUNCTION _new_password_hash(secret text) RETURNS text
LANGUAGE sql VOLATILE SET search_path = pg_catalog, public, pg_temp AS $$
    SELECT crypto.crypt(secret, crypto.gen_salt('bf', 8));
$$;

-- The login dialog's user check. Codes: 0 accepted, 1 empty nickname or password, 2 no such user,
-- 3 the nickname registered more than once, 4 logged in from another live server process,
-- 5 blocked, 6 wrong password. The secret is the password or a remembered-login token of the user.
CREATE OR REPLACE FUNCTION _check_user(login_name text, secret text,
                            OUT code integer, OUT user_id integer, OUT level integer,
                            OUT by_token boolean, OUT legacy_hash boolean)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
#variable_conflict use_column
DECLARE
    matches integer;
    u record;
    password_ok boolean;
BEGIN
    by_token := false;
    legacy_hash := false;
    IF coalesce(login_name, '') = '' OR coalesce(secret, '') = '' THEN
        code := 1;
        RETURN;
    END IF;
    SELECT count(*) INTO matches FROM public."$register_user" R WHERE trim(R.nickname) = login_name;
    IF matches <> 1 THEN
        code := CASE WHEN matches = 0 THEN 2 ELSE 3 END;
        RETURN;
    END IF;
    SELECT R.id, R.level, R.active, R.session, S.hash INTO u
    FROM public."$register_user" R LEFT JOIN public."$user_secret" S ON S.user_id = R.id
    WHERE trim(R.nickname) = login_name;
    password_ok := u.hash IS NOT NULL AND public._password_matches(u.hash, secret);
    by_token := NOT password_ok AND EXISTS (SELECT 1 FROM public."$user_token" T
                                            WHERE T.token_hash = public._secret_hash(secret) AND T.user_id = u.id);
    IF NOT (password_ok OR by_token) THEN
        code := 6;
    ELSIF trim(u.active) IS DISTINCT FROM 'Y' THEN
        code := 5;
    ELSIF coalesce(u.session, 0) <> 0 AND u.session <> pg_backend_pid()
          AND EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity A WHERE A.pid = u.session) THEN
        code := 4;
    ELSE
        code := 0;
        user_id := u.id;
        level := u.level;
        legacy_hash := password_ok AND u.hash NOT LIKE '$2%';
    END IF;
END $$;

CREATE OR REPLACE FUNCTION qve_check_user(login_name text, secret text, OUT code integer, OUT user_id integer, OUT level integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
    SELECT C.code, C.user_id, C.level FROM public._check_user(login_name, secret) C;
$$;

-- The counter rows of ended server processes go into the row of process 0 (rows that another fold
-- holds are left to the next one).
CREATE OR REPLACE FUNCTION _fold_counters() RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
    WITH gone AS (
        DELETE FROM public."$table_counter" C
        WHERE (C.table_id, C.pid) IN (SELECT G.table_id, G.pid FROM public."$table_counter" G
                                      WHERE G.pid <> 0 AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity A
                                                                       WHERE A.pid = G.pid)
                                      FOR UPDATE SKIP LOCKED)
        RETURNING C.table_id, C.changes)
    INSERT INTO public."$table_counter" AS K (table_id, pid, changes)
    SELECT table_id, 0, sum(changes) FROM gone GROUP BY table_id ORDER BY table_id
    ON CONFLICT (table_id, pid) DO UPDATE SET changes = K.changes + EXCLUDED.changes;
$$;

-- Logs a user in on the calling server process: clears the sessions of ended processes, checks the
-- user, draws a subsession (in every case), binds the process to an accepted user and writes the
-- login row (the nickname as comment; the secret is never written). With remember, an accepted
-- login answers a token for the next automatic login: the token presented, or a new one.
CREATE OR REPLACE FUNCTION qve_login(login_name text, secret text, remember boolean,
                          OUT code integer, OUT user_id integer, OUT level integer,
                          OUT subsession bigint, OUT login_id integer, OUT token text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
#variable_conflict use_column
DECLARE
    c record;
    drawn bigint := nextval('public.s_qvesession');
    new_key text := encode(crypto.gen_random_bytes(24), 'hex');
BEGIN
    UPDATE public."$register_user" R SET session = NULL, subsession = NULL, session_key = NULL
    WHERE R.session IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity A WHERE A.pid = R.session);
    PERFORM public._fold_counters();
    SELECT * INTO c FROM public._check_user(login_name, secret);
    code := c.code;
    subsession := drawn;
    IF c.code = 0 THEN
        user_id := c.user_id;
        level := c.level;
        -- One user at a time on a server process.
        UPDATE public."$register_user" R SET session = NULL, subsession = NULL, session_key = NULL
        WHERE R.session = pg_backend_pid() AND R.id <> c.user_id;
        UPDATE public."$register_user" R
        SET session = pg_backend_pid(), subsession = drawn, session_key = public._secret_hash(new_key)
        WHERE R.id = c.user_id;
        PERFORM set_config('qorvell.session_key', new_key, false);
        IF c.legacy_hash THEN
            UPDATE public."$user_secret" S SET hash = public._new_password_hash(secret) WHERE S.user_id = c.user_id;
        END IF;
        IF remember THEN
            IF c.by_token THEN
                token := secret;
            ELSE
                token := encode(crypto.gen_random_bytes(18), 'base64');
                INSERT INTO public."$user_token" (token_hash, user_id) VALUES (public._secret_hash(token), c.user_id);
            END IF;
        END IF;
    END IF;
    INSERT INTO public."$operation_journal" (transid, moment, usrid, operation, status, comment)
    VALUES (c.code, now(), c.user_id, 'L', CASE WHEN c.code = 0 THEN 'S' ELSE 'R' END, login_name)
    RETURNING id INTO login_id;
END $$;

-- Ends the session of the calling server process: the binding goes, the logout row closes the given
-- login of the bound user, and a remembered-login token given here is revoked.
CREATE OR REPLACE FUNCTION qve_logout(login_id integer, revoke_token text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    me public."$register_user" := public._bound_user();
BEGIN
    UPDATE public."$register_user" R SET session = NULL, subsession = NULL, session_key = NULL
    WHERE R.id = me.id OR R.session = pg_backend_pid();
    IF me.id IS NOT NULL THEN
        INSERT INTO public."$operation_journal" (transid, moment, usrid, operation, reference)
        SELECT 0, now(), me.id, 'E', L.id FROM public."$operation_journal" L
        WHERE L.id = login_id AND L.operation = 'L' AND L.usrid = me.id;
        DELETE FROM public."$user_token" T
        WHERE T.user_id = me.id AND T.token_hash = public._secret_hash(revoke_token);
    END IF;
    PERFORM set_config('qorvell.session_key', '', false);
END $$;

-- Draws a new subsession for the bound user (or clears it); answers it, 0 when cleared.
CREATE OR REPLACE FUNCTION qve_new_subsession(draw boolean) RETURNS bigint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    me public."$register_user" := public._caller();
    drawn bigint := CASE WHEN draw THEN nextval('public.s_qvesession') END;
BEGIN
    UPDATE public."$register_user" R SET subsession = drawn WHERE R.id = me.id;
    RETURN coalesce(drawn, 0);
END $$;

-- Sets a user's password: the administrator any user's, others their own. The user's remembered
-- logins are revoked.
CREATE OR REPLACE FUNCTION qve_set_password(target_user integer, secret text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    me public."$register_user" := public._caller();
BEGIN
    IF coalesce(me.level, 0) < 3 AND target_user IS DISTINCT FROM me.id THEN
        RAISE EXCEPTION 'Только администратор меняет пароли других пользователей' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM public."$register_user" R WHERE R.id = target_user) THEN
        RETURN;
    END IF;
    INSERT INTO public."$user_secret" AS S (user_id, hash) VALUES (target_user, public._new_password_hash(secret))
    ON CONFLICT (user_id) DO UPDATE SET hash = EXCLUDED.hash;
    UPDATE public."$register_user" R SET password = '********' WHERE R.id = target_user;
    DELETE FROM public."$user_token" T WHERE T.user_id = target_user;
END $$;

-- Registers a user (level 0, active) with a password; administrators only. Answers the new id.
CREATE OR REPLACE FUNCTION qve_add_user(user_name text, login_name text, secret text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    me public."$register_user" := public._caller();
    new_id integer;
BEGIN
    IF coalesce(me.level, 0) < 3 THEN
        RAISE EXCEPTION 'Только администратор регистрирует пользователей' USING ERRCODE = 'insufficient_privilege';
    END IF;
    new_id := nextval('public.s_owner');
    INSERT INTO public."$register_user" (id, nickname, username, password, level, active)
    VALUES (new_id, login_name, user_name, '********', 0, 'Y');
    INSERT INTO public."$user_secret" (user_id, hash) VALUES (new_id, public._new_password_hash(secret));
    RETURN new_id;
END $$;
