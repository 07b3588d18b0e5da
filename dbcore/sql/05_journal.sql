-- The server side of the operation journal: one backup table per journalled table, the journal
-- triggers, the change counters, undo and redo by subsession and by row, and the switching of
-- journal triggers for roles that may not alter the tables.
--
-- A change made by a logged-in user (the user the server process is bound to, see qve_login) keeps a
-- copy of the row in backup (the earlier state of an updated or deleted row, the new row of an
-- insert) and writes a 'C', 'U' or 'D' journal row under the user's subsession. Without any active
-- registered user the database runs in exclusive mode and nothing is journalled. The rows that undo
-- and redo restore are counted but not journalled: those functions mark the transaction in the
-- bound user's row ("replaying"), which only the owner of the schema can write.
--
-- Every statement here may run again on a database that has them (the upgrade scripts include this
-- file); the journalled tables themselves are set up by 05_tables.sql.

-- The columns of a journalled table but id, quoted and joined by commas, in table order; with a
-- prefix, each column name follows it.
CREATE OR REPLACE FUNCTION _row_columns(table_name text, prefix text DEFAULT '') RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT string_agg(prefix || quote_ident(attname), ', ' ORDER BY attnum)
    FROM pg_attribute
    WHERE attrelid = format('public.%I', table_name)::regclass
      AND attnum > 0 AND NOT attisdropped AND attname <> 'id';
$$;

-- The journal trigger function of one journalled table, made for each table so that its statements
-- are planned once. %1$s: the function, %2$s: the table, %3$s: its "$table_info" id, %4$s and
-- %5$s: its columns but id, plain and as fields of the row. The change counter advances once per
-- transaction that changes the table, in a row of the server process's own. Every name is
-- qualified, as the function runs with the rights of its owner.
CREATE OR REPLACE FUNCTION _journal_function_text(function_name text, table_name text, table_id integer) RETURNS text
LANGUAGE sql STABLE AS $body$
SELECT format($f$
CREATE OR REPLACE FUNCTION public.%1$I() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $j$
DECLARE
    xact bigint := pg_catalog.txid_current();
    user_id integer;
    sub bigint;
    replaying bigint;
    redo_pending boolean;
    row_copy public.%2$I;
BEGIN
    IF TG_OP = 'UPDATE' AND OLD IS NOT DISTINCT FROM NEW THEN
        RETURN NULL;
    END IF;
    IF pg_catalog.current_setting('qorvell.counted_%3$s', true) IS DISTINCT FROM xact::text THEN
        INSERT INTO public."$table_counter" AS C (table_id, pid, changes) VALUES (%3$s, pg_catalog.pg_backend_pid(), 1)
        ON CONFLICT (table_id, pid) DO UPDATE SET changes = C.changes + 1;
        xact := pg_catalog.set_config('qorvell.counted_%3$s', xact::text, true)::bigint;
    END IF;
    -- The bound user, and whether his subsession holds undone steps that this change discards.
    SELECT U.id, U.subsession, U.replaying,
           EXISTS (SELECT 1 FROM public."$operation_journal" J
                   WHERE J.transid = U.subsession AND J.operation = 'T' AND J.status = 'S')
    INTO user_id, sub, replaying, redo_pending
    FROM public."$register_user" U
    WHERE U.session = pg_catalog.pg_backend_pid()
      AND U.session_key = public._secret_hash(pg_catalog.current_setting('qorvell.session_key', true))
    ORDER BY U.id LIMIT 1;
    IF replaying = xact THEN
        RETURN NULL;
    END IF;
    IF user_id IS NULL THEN
        IF NOT EXISTS (SELECT 1 FROM public."$register_user" WHERE active <> 'N') THEN
            RETURN NULL;
        END IF;
    ELSIF redo_pending THEN
        UPDATE public."$operation_journal" SET status = 'R' WHERE transid = sub AND operation = 'T' AND status = 'S';
    END IF;
    IF TG_OP = 'INSERT' THEN
        row_copy := NEW;
    ELSE
        row_copy := OLD;
    END IF;
    WITH entry AS (
        INSERT INTO public."$operation_journal" (transid, usrid, operation, status, tableid, refid, bckid, xact)
        VALUES (sub, user_id, CASE TG_OP WHEN 'INSERT' THEN 'C' WHEN 'UPDATE' THEN 'U' ELSE 'D' END,
                'S', %3$s, row_copy.id, pg_catalog.nextval('backup.s_backup'), xact)
        RETURNING bckid)
    INSERT INTO backup.%2$I (id, %4$s) SELECT entry.bckid, %5$s FROM entry;
    RETURN NULL;
END $j$;
$f$, function_name, table_name, table_id, _row_columns(table_name), _row_columns(table_name, 'row_copy.'));
$body$;

-- The replay function of one journalled table: reverses (undo) or repeats (redo) the given entries
-- of that table in the order given, with statements planned once per session. Undoing a create or
-- redoing a delete removes the row, keeping its last state in backup; undoing a delete or redoing a
-- create puts the row back from backup; undo and redo of an update exchange the row and its backup
-- copy. The entry's bckid follows the copy that holds the state to go back to. %1$s: the function,
-- %2$s: the table, %3$s: its columns but id.
CREATE OR REPLACE FUNCTION _replay_function_text(function_name text, table_name text) RETURNS text
LANGUAGE sql STABLE AS $body$
SELECT format($f$
CREATE OR REPLACE FUNCTION public.%1$I(entry_ids integer[], is_undo boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $r$
DECLARE
    e public."$operation_journal";
    copy_id integer;
BEGIN
    FOR e IN SELECT J.* FROM unnest(entry_ids) WITH ORDINALITY AS L (id, n)
             JOIN public."$operation_journal" J ON J.id = L.id ORDER BY L.n LOOP
        IF (e.operation = 'C' AND is_undo) OR (e.operation = 'D' AND NOT is_undo) THEN
            copy_id := pg_catalog.nextval('backup.s_backup');
            INSERT INTO backup.%2$I (id, %3$s) SELECT copy_id, %3$s FROM public.%2$I WHERE id = e.refid;
            IF FOUND THEN
                DELETE FROM public.%2$I WHERE id = e.refid;
                DELETE FROM backup.%2$I WHERE id = e.bckid;
                UPDATE public."$operation_journal" SET bckid = copy_id WHERE id = e.id;
            END IF;
            CONTINUE;
        END IF;
        -- Without its copy (cleaned away with the old history) a change cannot be replayed; the row
        -- is left as it is rather than emptied.
        PERFORM 1 FROM backup.%2$I WHERE id = e.bckid;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'journal entry %% of table %% has no backup copy', e.id, %4$L
                USING ERRCODE = 'no_data_found';
        END IF;
        IF e.operation IN ('C', 'D') THEN
            INSERT INTO public.%2$I (id, %3$s) SELECT e.refid, %3$s FROM backup.%2$I WHERE id = e.bckid;
        ELSE
            copy_id := pg_catalog.nextval('backup.s_backup');
            INSERT INTO backup.%2$I (id, %3$s) SELECT copy_id, %3$s FROM public.%2$I WHERE id = e.refid;
            IF FOUND THEN
                UPDATE public.%2$I SET (%3$s) = (SELECT %3$s FROM backup.%2$I WHERE id = e.bckid) WHERE id = e.refid;
                DELETE FROM backup.%2$I WHERE id = e.bckid;
                UPDATE public."$operation_journal" SET bckid = copy_id WHERE id = e.id;
            END IF;
        END IF;
    END LOOP;
END $r$;
$f$, function_name, table_name, _row_columns(table_name), table_name);
$body$;

-- Undoes (or redoes) the entries of one step for the calling user, newest first for undo and oldest
-- first for redo: refuses entries of another user unless the caller is an administrator, locks the
-- rows, refuses when a row was changed after the entry by another subsession (changing nothing),
-- then replays the entries table by table in runs and records the outcome: an undone entry gets
-- status 'R' and a 'T' row, a redone entry 'S' again and its 'T' rows 'R'.
CREATE OR REPLACE FUNCTION _replay_step(entry_ids integer[], is_undo boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    me public."$register_user" := public._caller();
    locked record;
    run record;
    changed record;
BEGIN
    IF coalesce(array_length(entry_ids, 1), 0) = 0 THEN
        RETURN;
    END IF;
    IF coalesce(me.level, 0) < 3 AND EXISTS (SELECT 1 FROM public."$operation_journal"
                                             WHERE id = ANY (entry_ids) AND usrid IS DISTINCT FROM me.id) THEN
        RAISE EXCEPTION 'Изменения другого пользователя не отменяются' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM public."$operation_journal" WHERE id = ANY (entry_ids) ORDER BY id FOR UPDATE;
    IF EXISTS (SELECT 1 FROM public."$operation_journal" WHERE id = ANY (entry_ids)
               AND status IS DISTINCT FROM CASE WHEN is_undo THEN 'S' ELSE 'R' END) THEN
        RAISE EXCEPTION 'Шаг уже отменён или повторён другим сеансом' USING ERRCODE = 'serialization_failure';
    END IF;
    FOR locked IN SELECT T.name, array_agg(DISTINCT J.refid ORDER BY J.refid) AS rows
             FROM public."$operation_journal" J JOIN public."$table_info" T ON T.id = J.tableid
             WHERE J.id = ANY (entry_ids) GROUP BY T.name LOOP
        EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM public.%I WHERE id = ANY ($1) ORDER BY id FOR UPDATE) L',
                       locked.name) USING locked.rows;
    END LOOP;
    SELECT T.comment, J.refid INTO changed
    FROM public."$operation_journal" J
    JOIN public."$table_info" T ON T.id = J.tableid
    WHERE J.id = ANY (entry_ids)
      AND EXISTS (SELECT 1 FROM public."$operation_journal" L
                  WHERE L.tableid = J.tableid AND L.refid = J.refid AND L.id > J.id
                    AND L.operation IN ('C', 'U', 'D') AND L.status = 'S' AND L.transid IS DISTINCT FROM J.transid)
    ORDER BY J.id LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'Запись изменена другим пользователем: % (запись %)', trim(changed.comment), changed.refid
            USING ERRCODE = 'serialization_failure';
    END IF;
    UPDATE public."$register_user" SET replaying = txid_current() WHERE id = me.id;
    -- Runs of consecutive entries of one table go to that table's replay function together.
    FOR run IN SELECT T.name, array_agg(E.id ORDER BY E.n) AS ids
               FROM (SELECT J.id, J.tableid, L.n, L.n - row_number() OVER (PARTITION BY J.tableid ORDER BY L.n) AS grp
                     FROM unnest(entry_ids) WITH ORDINALITY AS L (id, n)
                     JOIN public."$operation_journal" J ON J.id = L.id) E
               JOIN public."$table_info" T ON T.id = E.tableid
               GROUP BY T.name, E.tableid, E.grp ORDER BY min(E.n) LOOP
        EXECUTE format('SELECT public.%I($1, $2)', '_replay_' || run.name) USING run.ids, is_undo;
    END LOOP;
    UPDATE public."$register_user" SET replaying = NULL WHERE id = me.id;
    IF is_undo THEN
        UPDATE public."$operation_journal" SET status = 'R' WHERE id = ANY (entry_ids);
        INSERT INTO public."$operation_journal" (transid, usrid, operation, status, reference, tableid, refid, bckid, xact)
        SELECT J.transid, me.id, 'T', 'S', J.id, J.tableid, J.refid, J.bckid, J.xact
        FROM public."$operation_journal" J WHERE J.id = ANY (entry_ids) ORDER BY J.id DESC;
    ELSE
        UPDATE public."$operation_journal" SET status = 'S' WHERE id = ANY (entry_ids);
        UPDATE public."$operation_journal" SET status = 'R'
        WHERE operation = 'T' AND reference = ANY (entry_ids) AND status = 'S';
    END IF;
END $$;

-- Undoes the latest step (the changes of one transaction) of a subsession that is not yet undone;
-- returns the number of steps of the subsession that can still be undone. Two calls on one
-- subsession take turns.
CREATE OR REPLACE FUNCTION undo(session bigint) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    step bigint;
    remaining integer;
BEGIN
    PERFORM public._caller();
    PERFORM pg_advisory_xact_lock(session);
    SELECT xact INTO step FROM public."$operation_journal"
    WHERE transid = session AND operation IN ('C', 'U', 'D') AND status = 'S'
    ORDER BY id DESC LIMIT 1;
    IF FOUND THEN
        PERFORM public._replay_step(ARRAY(SELECT id FROM public."$operation_journal"
                                          WHERE transid = session AND xact = step AND operation IN ('C', 'U', 'D')
                                            AND status = 'S' ORDER BY id DESC), true);
    END IF;
    SELECT count(DISTINCT xact) INTO remaining FROM public."$operation_journal"
    WHERE transid = session AND operation IN ('C', 'U', 'D') AND status = 'S';
    RETURN remaining;
END $$;

-- Repeats the step of a subsession that was undone last and not discarded since; returns the number
-- of steps that can still be redone.
CREATE OR REPLACE FUNCTION redo(session bigint) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    step bigint;
    remaining integer;
BEGIN
    PERFORM public._caller();
    PERFORM pg_advisory_xact_lock(session);
    SELECT xact INTO step FROM public."$operation_journal"
    WHERE transid = session AND operation = 'T' AND status = 'S'
    ORDER BY id DESC LIMIT 1;
    IF FOUND THEN
        PERFORM public._replay_step(ARRAY(SELECT reference FROM public."$operation_journal"
                                          WHERE transid = session AND xact = step AND operation = 'T'
                                            AND status = 'S' ORDER BY reference), false);
    END IF;
    SELECT count(DISTINCT xact) INTO remaining FROM public."$operation_journal"
    WHERE transid = session AND operation = 'T' AND status = 'S';
    RETURN remaining;
END $$;

-- Undoes one journal entry of a row (the record history); returns the number of the row's changes
-- that can still be undone.
CREATE OR REPLACE FUNCTION _undo_row(journal_id integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    entry public."$operation_journal";
    remaining integer;
BEGIN
    PERFORM public._caller();
    SELECT * INTO entry FROM public."$operation_journal" WHERE id = journal_id;
    IF NOT FOUND THEN
        RETURN 0;
    END IF;
    IF entry.operation IN ('C', 'U', 'D') AND entry.status = 'S' THEN
        PERFORM public._replay_step(ARRAY[entry.id], true);
    END IF;
    SELECT count(*) INTO remaining FROM public."$operation_journal"
    WHERE tableid = entry.tableid AND refid = entry.refid AND operation IN ('C', 'U', 'D') AND status = 'S';
    RETURN remaining;
END $$;

-- The undone changes of a row that the record history may redo: those after its last saved change.
CREATE OR REPLACE FUNCTION _redoable_row(table_id integer, row_id integer) RETURNS SETOF "$operation_journal"
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
    SELECT * FROM public."$operation_journal"
    WHERE tableid = table_id AND refid = row_id AND operation IN ('C', 'U', 'D') AND status = 'R'
      AND id > COALESCE((SELECT max(id) FROM public."$operation_journal"
                         WHERE tableid = table_id AND refid = row_id
                           AND operation IN ('C', 'U', 'D') AND status = 'S'), 0);
$$;

-- Redoes the earliest of them; returns the number of the row's changes that can still be redone.
CREATE OR REPLACE FUNCTION _redo_row(table_id integer, row_id integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    entry public."$operation_journal";
    remaining integer;
BEGIN
    PERFORM public._caller();
    SELECT * INTO entry FROM public._redoable_row(table_id, row_id) ORDER BY id LIMIT 1;
    IF FOUND THEN
        PERFORM public._replay_step(ARRAY[entry.id], false);
    END IF;
    SELECT count(*) INTO remaining FROM public._redoable_row(table_id, row_id);
    RETURN remaining;
END $$;

-- Switches one journal trigger (<prefix>_insert, _delete or _update of a journalled table) on or off,
-- for roles that may not alter the table. Any other name is refused.
CREATE OR REPLACE FUNCTION _switch_trigger(table_name text, trigger_name text, enable boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM public."$table_info"
                   WHERE name = table_name
                     AND trigger_name IN (prefix || '_insert', prefix || '_delete', prefix || '_update')) THEN
        RAISE EXCEPTION 'no journal trigger % on table %', trigger_name, table_name
            USING ERRCODE = 'undefined_object';
    END IF;
    EXECUTE format('ALTER TABLE public.%I %s TRIGGER %I', table_name,
                   CASE WHEN enable THEN 'ENABLE' ELSE 'DISABLE' END, trigger_name);
END $$;

-- Advances the change counters of the named journalled tables once in this transaction, as their
-- journal triggers do, for a bulk write made with those triggers switched off (an ARINC 424 import),
-- so that open lists refresh on their next poll.
CREATE OR REPLACE FUNCTION _count_changes(table_names text[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    t record;
    xact text := pg_catalog.txid_current()::text;
BEGIN
    FOR t IN SELECT id FROM public."$table_info" WHERE name = ANY (table_names) LOOP
        IF pg_catalog.current_setting('qorvell.counted_' || t.id, true) IS DISTINCT FROM xact THEN
            INSERT INTO public."$table_counter" AS C (table_id, pid, changes)
            VALUES (t.id, pg_catalog.pg_backend_pid(), 1)
            ON CONFLICT (table_id, pid) DO UPDATE SET changes = C.changes + 1;
            PERFORM pg_catalog.set_config('qorvell.counted_' || t.id, xact, true);
        END IF;
    END LOOP;
END $$;

-- Switches every disabled trigger of the public tables back on; returns how many were switched.
CREATE OR REPLACE FUNCTION _enable_triggers() RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    t record;
    switched integer := 0;
BEGIN
    FOR t IN SELECT C.relname, G.tgname
             FROM pg_catalog.pg_trigger G
             JOIN pg_catalog.pg_class C ON C.oid = G.tgrelid
             JOIN pg_catalog.pg_namespace N ON N.oid = C.relnamespace
             WHERE N.nspname = 'public' AND NOT G.tgisinternal AND G.tgenabled = 'D' LOOP
        EXECUTE format('ALTER TABLE public.%I ENABLE TRIGGER %I', t.relname, t.tgname);
        switched := switched + 1;
    END LOOP;
    RETURN switched;
END $$;

