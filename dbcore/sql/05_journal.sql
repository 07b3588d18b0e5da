-- The server side of the operation journal: one backup table per journalled table, the journal
-- triggers, the change counters, undo and redo by subsession and by row, and the switching of
-- journal triggers for roles that may not alter the tables.
--
-- A change made by a logged-in user (a "$register_user" row whose session is this connection's server
-- process id) keeps a copy of the row in backup (the earlier state of an updated or deleted row, the
-- new row of an insert) and writes a 'C', 'U' or 'D' journal row under the user's subsession. Without
-- any active registered user the database runs in exclusive mode and nothing is journalled.

CREATE SEQUENCE backup.s_backup;

-- The journalled tables, the prefixes of their triggers and their display names.
INSERT INTO "$table_info" (name, prefix, comment) VALUES
 ('CATALOG', 'ctlg', 'Справочник кодов'),
 ('GEO_BORDER', 'gbrd', 'Регионы'),
 ('GEO_VERTEX', 'gvrt', 'Вершины границ регионов'),
 ('AIRAC', 'arac', 'Циклы AIRAC'),
 ('source_info', 'srci', 'Источники информации'),
 ('TIMETABLE', 'ttbl', 'Время работы'),
 ('TIMESHEET', 'tsht', 'Периоды времени работы'),
 ('ADDRESS', 'addr', 'Адреса'),
 ('population', 'popl', 'Населённые пункты'),
 ('significant_point', 'spnt', 'Контрольные точки'),
 ('vor', 'vor', 'VOR'),
 ('ndb', 'ndb', 'NDB'),
 ('tacan', 'tacn', 'TACAN'),
 ('designated_point', 'dpnt', 'Точки'),
 ('dme', 'dme', 'DME'),
 ('mkr', 'mkr', 'Маркеры'),
 ('en_route_rte', 'enr', 'Маршруты ОВД'),
 ('rte_seg', 'rte', 'Участки маршрутов'),
 ('rte_seg_use', 'rteu', 'Использование участков'),
 ('rte_seg_use_lvl', 'rtel', 'Эшелоны участков'),
 ('airspace', 'aspc', 'Элементы воздушного пространства'),
 ('airspace_border_vertex', 'asbv', 'Вершины границ ВП'),
 ('airspace_circle_vertex', 'ascv', 'Круговые границы ВП'),
 ('airspace_corridor', 'ascr', 'Коридоры ВП'),
 ('airspace_cline_vertex', 'ascv', 'Вершины осей коридоров'),
 ('service', 'serv', 'Службы ОВД'),
 ('frequency', 'freq', 'Частоты'),
 ('callsign_detail', 'clsg', 'Позывные'),
 ('spec_nav_sys', 'snsy', 'Специальные навигационные системы'),
 ('spec_nav_station', 'snst', 'Станции специальных систем'),
 ('ad_hp', 'adhp', 'Аэродромы'),
 ('ad_hp_gnd_ser', 'adgs', 'Наземные службы аэродрома'),
 ('fuel', 'fuel', 'Топливо'),
 ('oil', 'oil', 'Масла'),
 ('passenger_facility', 'pasf', 'Средства обслуживания пассажиров'),
 ('unit', 'unit', 'Подразделения'),
 ('meteo_work', 'metw', 'Метеонаблюдения'),
 ('udf', 'udf', 'Средства пользователя'),
 ('rwy', 'rwy', 'ВПП'),
 ('rwy_direction', 'rwyd', 'Направления ВПП'),
 ('rwy_geometry', 'rwyg', 'Участки ВПП'),
 ('rwy_cline_point', 'rwyc', 'Точки оси ВПП'),
 ('rwy_direction_decl_dist', 'rwdd', 'Объявленные дистанции'),
 ('swy', 'swy', 'Концевые полосы торможения'),
 ('twy', 'twy', 'Рулёжные дорожки'),
 ('twy_cline_point', 'twyc', 'Точки оси РД'),
 ('twy_holding_position', 'twyh', 'Места ожидания на РД'),
 ('apron', 'aprn', 'Перроны'),
 ('gate_stand', 'gate', 'Места стоянок'),
 ('tlof', 'tlof', 'Площадки TLOF'),
 ('fato', 'fato', 'Зоны FATO'),
 ('fato_direction', 'fatd', 'Направления FATO'),
 ('fato_cline_point', 'fatc', 'Точки оси FATO'),
 ('ad_hp_surface_border', 'adsb', 'Границы поверхностей аэродрома'),
 ('ad_hp_surface_vertex', 'adsv', 'Вершины границ поверхностей'),
 ('ad_hp_ruddering', 'adrd', 'Маршруты руления'),
 ('ad_hp_ruddering_cline_vertex', 'adrv', 'Вершины маршрутов руления'),
 ('landing_protection_area', 'lpra', 'Защитные зоны'),
 ('ils', 'ils', 'ILS'),
 ('ils_gp', 'ilsg', 'Глиссадные радиомаяки'),
 ('ils_llz', 'ilsl', 'Курсовые радиомаяки'),
 ('mls', 'mls', 'MLS'),
 ('mls_azimuth', 'mlsa', 'Азимутальные станции MLS'),
 ('mls_elevation', 'mlse', 'Угломестные станции MLS'),
 ('surface_lgt_sys', 'slsy', 'Светосигнальные системы'),
 ('surface_lgt_group', 'slgr', 'Группы огней'),
 ('rwy_direction_als', 'rals', 'Огни приближения ВПП'),
 ('fato_direction_als', 'fals', 'Огни приближения FATO'),
 ('aero_gnd_lgt', 'agl', 'Аэронавигационные огни'),
 ('adhp_meteominimum', 'admm', 'Метеоминимумы аэродрома'),
 ('msa_group', 'msag', 'Минимальные безопасные высоты'),
 ('msa', 'msa', 'Секторы MSA'),
 ('obstacle_in', 'obin', 'Препятствия аэродрома'),
 ('obstacle_dir', 'obdr', 'Препятствия направлений'),
 ('sid', 'sid', 'SID'),
 ('star', 'star', 'STAR'),
 ('iap', 'iap', 'Схемы захода на посадку'),
 ('procedure_leg', 'pleg', 'Участки схем'),
 ('oca_och', 'ocah', 'OCA/OCH'),
 ('holding_procedure', 'hold', 'Схемы ожидания'),
 ('obstacle', 'obst', 'Препятствия'),
 ('constr_time', 'obct', 'Состояния препятствий'),
 ('obstacle_vertex', 'obsv', 'Вершины препятствий'),
 ('org_auth', 'orga', 'Организации'),
 ('officicals', 'offi', 'Должностные лица'),
 ('activity_restriction', 'acrs', 'Ограничения деятельности'),
 ('aircraft_org', 'acor', 'Парк воздушных судов'),
 ('aircraft', 'acft', 'Типы воздушных судов'),
 ('aircraft_acn', 'acan', 'ACN воздушных судов'),
 ('flight_class', 'flcl', 'Классификация полётов'),
 ('adhp_acft_usage', 'adau', 'Использование аэродромов'),
 ('aircraft_meteominimum', 'acmm', 'Метеоминимумы воздушных судов'),
 ('aircraft_register', 'acrg', 'Регистрация воздушных судов');

-- Set while undo and redo restore rows, so that their own changes are counted but not journalled.
CREATE FUNCTION _set_replaying(on_off boolean) RETURNS void
LANGUAGE sql SET search_path = pg_catalog AS $$
    SELECT set_config('qorvell.replaying', CASE WHEN on_off THEN 'on' ELSE 'off' END, true);
$$;

-- The columns of a journalled table but id, quoted and joined by commas, in table order.
CREATE FUNCTION _row_columns(table_name text) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
    SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum)
    FROM pg_attribute
    WHERE attrelid = format('public.%I', table_name)::regclass
      AND attnum > 0 AND NOT attisdropped AND attname <> 'id';
$$;

-- The journal trigger function of one journalled table, made for each table so that its statements
-- are planned once. %1$s: the function, %2$s: the table, %3$s: its "$table_info" id, %4$s and
-- %5$s: its columns but id, plain and as fields of the row. The change counter advances once per
-- transaction that changes the table: a poll sees it move when the change is committed, and a bulk
-- change does not update the counter row once per row. Every name is qualified, as the function
-- runs with the rights of its owner.
CREATE FUNCTION _journal_function_text(function_name text, table_name text, table_id integer) RETURNS text
LANGUAGE sql STABLE AS $body$
SELECT format($f$
CREATE FUNCTION public.%1$I() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER AS $j$
DECLARE
    xact text := pg_catalog.txid_current()::text;
    user_id integer;
    sub bigint;
    row_copy public.%2$I;
BEGIN
    IF TG_OP = 'UPDATE' AND OLD IS NOT DISTINCT FROM NEW THEN
        RETURN NULL;
    END IF;
    IF pg_catalog.current_setting('qorvell.counted_%3$s', true) IS DISTINCT FROM xact THEN
        UPDATE public."$table_info" SET "lastID" = "lastID" + 1 WHERE id = %3$s;
        PERFORM pg_catalog.set_config('qorvell.counted_%3$s', xact, true);
    END IF;
    IF pg_catalog.current_setting('qorvell.replaying', true) = 'on' THEN
        RETURN NULL;
    END IF;
    SELECT id, subsession INTO user_id, sub
    FROM public."$register_user" WHERE session = pg_catalog.pg_backend_pid() ORDER BY id LIMIT 1;
    IF user_id IS NULL AND NOT EXISTS (SELECT 1 FROM public."$register_user" WHERE active <> 'N') THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        row_copy := NEW;
    ELSE
        row_copy := OLD;
    END IF;
    WITH entry AS (
        INSERT INTO public."$operation_journal" (transid, usrid, operation, status, tableid, refid, bckid, xact)
        VALUES (sub, user_id, CASE TG_OP WHEN 'INSERT' THEN 'C' WHEN 'UPDATE' THEN 'U' ELSE 'D' END,
                'S', %3$s, row_copy.id, pg_catalog.nextval('backup.s_backup'), xact::bigint)
        RETURNING bckid)
    INSERT INTO backup.%2$I (id, %4$s) SELECT entry.bckid, %5$s FROM entry;
    RETURN NULL;
END $j$;
$f$, function_name, table_name, table_id, _row_columns(table_name),
       (SELECT string_agg('row_copy.' || quote_ident(attname), ', ' ORDER BY attnum) FROM pg_attribute
        WHERE attrelid = format('public.%I', table_name)::regclass AND attnum > 0 AND NOT attisdropped
          AND attname <> 'id'));
$body$;

-- Copies the current state of a row into backup and returns the copy's id (null without a row).
CREATE FUNCTION _backup_current(table_name text, row_id integer) RETURNS integer
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    cols text := _row_columns(table_name);
    backup_id integer := nextval('backup.s_backup');
    copied integer;
BEGIN
    EXECUTE format('INSERT INTO backup.%1$I (id, %2$s) SELECT $1, %2$s FROM public.%1$I WHERE id = $2',
                   table_name, cols) USING backup_id, row_id;
    GET DIAGNOSTICS copied = ROW_COUNT;
    RETURN CASE WHEN copied > 0 THEN backup_id END;
END $$;

-- Reverses (undo) or repeats (redo) one journalled change. Undoing a create or redoing a delete
-- removes the row, keeping its last state in backup; undoing a delete or redoing a create puts the
-- row back from backup; undo and redo of an update exchange the row and its backup copy. The entry's
-- bckid follows the copy that holds the state to go back to.
CREATE FUNCTION _replay_entry(entry "$operation_journal", is_undo boolean) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
DECLARE
    table_name text;
    cols text;
    new_backup integer;
    has_copy boolean;
BEGIN
    SELECT name INTO table_name FROM "$table_info" WHERE id = entry.tableid;
    cols := _row_columns(table_name);
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM backup.%I WHERE id = $1)', table_name) INTO has_copy USING entry.bckid;
    -- Without its copy (cleaned away with the old history) a change cannot be replayed; the row is
    -- left as it is rather than emptied.
    IF NOT has_copy AND NOT ((entry.operation = 'C' AND is_undo) OR (entry.operation = 'D' AND NOT is_undo)) THEN
        RAISE EXCEPTION 'journal entry % of table % has no backup copy', entry.id, table_name
            USING ERRCODE = 'no_data_found';
    END IF;
    IF (entry.operation = 'C' AND is_undo) OR (entry.operation = 'D' AND NOT is_undo) THEN
        new_backup := _backup_current(table_name, entry.refid);
        IF new_backup IS NOT NULL THEN
            EXECUTE format('DELETE FROM public.%I WHERE id = $1', table_name) USING entry.refid;
        END IF;
    ELSIF entry.operation IN ('C', 'D') THEN
        EXECUTE format('INSERT INTO public.%1$I (id, %2$s) SELECT $1, %2$s FROM backup.%1$I WHERE id = $2',
                       table_name, cols) USING entry.refid, entry.bckid;
        RETURN;
    ELSE
        new_backup := _backup_current(table_name, entry.refid);
        EXECUTE format('UPDATE public.%1$I SET (%2$s) = (SELECT %2$s FROM backup.%1$I WHERE id = $1) WHERE id = $2',
                       table_name, cols) USING entry.bckid, entry.refid;
    END IF;
    IF new_backup IS NOT NULL THEN
        EXECUTE format('DELETE FROM backup.%I WHERE id = $1', table_name) USING entry.bckid;
        UPDATE "$operation_journal" SET bckid = new_backup WHERE id = entry.id;
    END IF;
END $$;

-- Undoes one entry: the change is reversed, the entry marked undone ('R') and a 'T' row written.
CREATE FUNCTION _undo_entry(entry "$operation_journal") RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM _replay_entry(entry, true);
    UPDATE "$operation_journal" SET status = 'R' WHERE id = entry.id;
    INSERT INTO "$operation_journal" (transid, usrid, operation, status, reference, tableid, refid, bckid, xact)
    SELECT entry.transid,
           COALESCE((SELECT id FROM "$register_user" WHERE session = pg_backend_pid() ORDER BY id LIMIT 1),
                    entry.usrid),
           'T', 'S', entry.id, entry.tableid, entry.refid, J.bckid, txid_current()
    FROM "$operation_journal" J WHERE J.id = entry.id;
END $$;

-- Redoes one undone entry: the change is repeated, the entry saved again and its 'T' row undone.
CREATE FUNCTION _redo_entry(entry "$operation_journal") RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, public AS $$
BEGIN
    PERFORM _replay_entry(entry, false);
    UPDATE "$operation_journal" SET status = 'S' WHERE id = entry.id;
    UPDATE "$operation_journal" SET status = 'R' WHERE operation = 'T' AND reference = entry.id AND status = 'S';
END $$;

-- Undoes the latest step (the changes of one transaction) of a subsession that is not yet undone;
-- returns the number of steps of the subsession that can still be undone.
CREATE FUNCTION undo(session bigint) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    step bigint;
    entry "$operation_journal";
    remaining integer;
BEGIN
    SELECT xact INTO step FROM "$operation_journal"
    WHERE transid = session AND operation IN ('C', 'U', 'D') AND status = 'S'
    ORDER BY id DESC LIMIT 1;
    IF FOUND THEN
        PERFORM _set_replaying(true);
        FOR entry IN SELECT * FROM "$operation_journal"
                     WHERE transid = session AND xact = step AND operation IN ('C', 'U', 'D') AND status = 'S'
                     ORDER BY id DESC LOOP
            PERFORM _undo_entry(entry);
        END LOOP;
        PERFORM _set_replaying(false);
    END IF;
    SELECT count(DISTINCT xact) INTO remaining FROM "$operation_journal"
    WHERE transid = session AND operation IN ('C', 'U', 'D') AND status = 'S';
    RETURN remaining;
END $$;

-- The undone changes of a subsession that a redo may repeat: those after its last saved change
-- (a new change after an undo discards what was undone).
CREATE FUNCTION _redoable(session bigint) RETURNS SETOF "$operation_journal"
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
    SELECT * FROM "$operation_journal"
    WHERE transid = session AND operation IN ('C', 'U', 'D') AND status = 'R'
      AND id > COALESCE((SELECT max(id) FROM "$operation_journal"
                         WHERE transid = session AND operation IN ('C', 'U', 'D') AND status = 'S'), 0);
$$;

-- Repeats the earliest undone step of a subsession; returns the number of steps that can still be
-- redone.
CREATE FUNCTION redo(session bigint) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    step bigint;
    entry "$operation_journal";
    remaining integer;
BEGIN
    SELECT xact INTO step FROM _redoable(session) ORDER BY id LIMIT 1;
    IF FOUND THEN
        PERFORM _set_replaying(true);
        FOR entry IN SELECT * FROM _redoable(session) WHERE xact = step ORDER BY id LOOP
            PERFORM _redo_entry(entry);
        END LOOP;
        PERFORM _set_replaying(false);
    END IF;
    SELECT count(DISTINCT xact) INTO remaining FROM _redoable(session);
    RETURN remaining;
END $$;

-- Undoes one journal entry of a row (the record history); returns the number of the row's changes
-- that can still be undone.
CREATE FUNCTION _undo_row(journal_id integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    entry "$operation_journal";
    remaining integer;
BEGIN
    SELECT * INTO entry FROM "$operation_journal" WHERE id = journal_id;
    IF NOT FOUND THEN
        RETURN 0;
    END IF;
    IF entry.operation IN ('C', 'U', 'D') AND entry.status = 'S' THEN
        PERFORM _set_replaying(true);
        PERFORM _undo_entry(entry);
        PERFORM _set_replaying(false);
    END IF;
    SELECT count(*) INTO remaining FROM "$operation_journal"
    WHERE tableid = entry.tableid AND refid = entry.refid AND operation IN ('C', 'U', 'D') AND status = 'S';
    RETURN remaining;
END $$;

-- The undone changes of a row that the record history may redo: those after its last saved change.
CREATE FUNCTION _redoable_row(table_id integer, row_id integer) RETURNS SETOF "$operation_journal"
LANGUAGE sql STABLE SET search_path = pg_catalog, public AS $$
    SELECT * FROM "$operation_journal"
    WHERE tableid = table_id AND refid = row_id AND operation IN ('C', 'U', 'D') AND status = 'R'
      AND id > COALESCE((SELECT max(id) FROM "$operation_journal"
                         WHERE tableid = table_id AND refid = row_id
                           AND operation IN ('C', 'U', 'D') AND status = 'S'), 0);
$$;

-- Redoes the earliest of them; returns the number of the row's changes that can still be redone.
CREATE FUNCTION _redo_row(table_id integer, row_id integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    entry "$operation_journal";
    remaining integer;
BEGIN
    SELECT * INTO entry FROM _redoable_row(table_id, row_id) ORDER BY id LIMIT 1;
    IF FOUND THEN
        PERFORM _set_replaying(true);
        PERFORM _redo_entry(entry);
        PERFORM _set_replaying(false);
    END IF;
    SELECT count(*) INTO remaining FROM _redoable_row(table_id, row_id);
    RETURN remaining;
END $$;

-- Switches one journal trigger (<prefix>_insert, _delete or _update of a journalled table) on or off,
-- for roles that may not alter the table. Any other name is refused.
CREATE FUNCTION _switch_trigger(table_name text, trigger_name text, enable boolean) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM "$table_info"
                   WHERE name = table_name
                     AND trigger_name IN (prefix || '_insert', prefix || '_delete', prefix || '_update')) THEN
        RAISE EXCEPTION 'no journal trigger % on table %', trigger_name, table_name
            USING ERRCODE = 'undefined_object';
    END IF;
    EXECUTE format('ALTER TABLE public.%I %s TRIGGER %I', table_name,
                   CASE WHEN enable THEN 'ENABLE' ELSE 'DISABLE' END, trigger_name);
END $$;

-- Switches every disabled trigger of the public tables back on; returns how many were switched.
CREATE FUNCTION _enable_triggers() RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    t record;
    switched integer := 0;
BEGIN
    FOR t IN SELECT C.relname, G.tgname
             FROM pg_trigger G
             JOIN pg_class C ON C.oid = G.tgrelid
             JOIN pg_namespace N ON N.oid = C.relnamespace
             WHERE N.nspname = 'public' AND NOT G.tgisinternal AND G.tgenabled = 'D' LOOP
        EXECUTE format('ALTER TABLE public.%I ENABLE TRIGGER %I', t.relname, t.tgname);
        switched := switched + 1;
    END LOOP;
    RETURN switched;
END $$;

-- Backup tables and triggers of every journalled table; owner objects keep their "$global" row.
DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT id, name, prefix FROM "$table_info" ORDER BY id LOOP
        EXECUTE format('CREATE TABLE backup.%1$I (LIKE public.%1$I)', t.name);
        EXECUTE format('ALTER TABLE backup.%I ADD PRIMARY KEY (id)', t.name);
        EXECUTE _journal_function_text('_journal_' || t.name, t.name, t.id);
        EXECUTE format('CREATE TRIGGER %I AFTER INSERT ON public.%I FOR EACH ROW EXECUTE FUNCTION public.%I()',
                       t.prefix || '_insert', t.name, '_journal_' || t.name);
        EXECUTE format('CREATE TRIGGER %I AFTER DELETE ON public.%I FOR EACH ROW EXECUTE FUNCTION public.%I()',
                       t.prefix || '_delete', t.name, '_journal_' || t.name);
        EXECUTE format('CREATE TRIGGER %I AFTER UPDATE ON public.%I FOR EACH ROW EXECUTE FUNCTION public.%I()',
                       t.prefix || '_update', t.name, '_journal_' || t.name);
    END LOOP;
    FOR t IN SELECT name, prefix FROM "$table_info"
             WHERE name IN ('significant_point', 'en_route_rte', 'airspace', 'ad_hp', 'rwy', 'rwy_direction',
                            'twy', 'apron', 'gate_stand', 'tlof', 'fato', 'ils', 'mls', 'sid', 'star', 'iap',
                            'holding_procedure', 'org_auth', 'unit', 'service', 'spec_nav_sys',
                            'spec_nav_station', 'aircraft', 'udf', 'obstacle') LOOP
        EXECUTE format('CREATE TRIGGER %I AFTER INSERT ON public.%I FOR EACH ROW EXECUTE FUNCTION _register_object()',
                       t.prefix || '_global', t.name);
    END LOOP;
END $$;
