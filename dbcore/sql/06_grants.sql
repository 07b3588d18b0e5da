-- Rights of the program's roles. _setup_role is run again after every upgrade script, so that
-- the objects an upgrade adds get the same rights.
--
-- The users' role works on the data tables freely. The system tables it reads, and writes only
-- through the functions of 03_system.sql and 05_journal.sql, with these exceptions for the
-- administrator's panel, by row-level policies over the session binding: the administrator edits
-- the nickname, name, level and blocking of users and deletes users, and cleans the journal and
-- the backup copies up. Password hashes and remembered-login tokens it cannot read at all.
CREATE OR REPLACE FUNCTION _setup_role() RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp SET client_min_messages = warning AS $$
DECLARE
    granted integer;
    t record;
BEGIN
    GRANT USAGE ON SCHEMA public, backup TO qve_user;
    GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO qve_user;
    GRANT SELECT, DELETE ON ALL TABLES IN SCHEMA backup TO qve_user;
    GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO qve_user;

    REVOKE ALL ON public."$user_secret", public."$user_token" FROM qve_user;
    REVOKE INSERT, UPDATE, DELETE ON public."$table_info", public."$table_counter" FROM qve_user;
    REVOKE INSERT, UPDATE ON public."$register_user", public."$operation_journal" FROM qve_user;
    GRANT UPDATE (nickname, username, level, active) ON public."$register_user" TO qve_user;

    FOR t IN SELECT format('public.%I', relname) AS name FROM pg_catalog.pg_class
             WHERE relnamespace = 'public'::regnamespace AND relname IN ('$register_user', '$operation_journal')
             UNION ALL
             SELECT format('backup.%I', tablename) FROM pg_catalog.pg_tables WHERE schemaname = 'backup' LOOP
        EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', t.name);
        EXECUTE format('DROP POLICY IF EXISTS qve_read ON %s', t.name);
        EXECUTE format('DROP POLICY IF EXISTS qve_admin_update ON %s', t.name);
        EXECUTE format('DROP POLICY IF EXISTS qve_admin_delete ON %s', t.name);
        EXECUTE format('CREATE POLICY qve_read ON %s FOR SELECT TO qve_user USING (true)', t.name);
        EXECUTE format('CREATE POLICY qve_admin_update ON %s FOR UPDATE TO qve_user '
                       'USING ((SELECT public.qve_is_admin())) WITH CHECK ((SELECT public.qve_is_admin()))', t.name);
        EXECUTE format('CREATE POLICY qve_admin_delete ON %s FOR DELETE TO qve_user '
                       'USING ((SELECT public.qve_is_admin()))', t.name);
    END LOOP;

    REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
    GRANT EXECUTE ON FUNCTION undo(bigint), redo(bigint), _undo_row(integer), _redo_row(integer, integer),
                              _switch_trigger(text, text, boolean), _enable_triggers(), _count_changes(text[]),
                              _setup_role(), qve_check_user(text, text), qve_login(text, text, boolean),
                              qve_logout(integer, text), qve_new_subsession(boolean),
                              qve_set_password(integer, text), qve_add_user(text, text, text), qve_is_admin()
        TO qve_user;
    REVOKE ALL ON ALL TABLES IN SCHEMA public FROM testconnect;
    GRANT SELECT ON "$register_user_list" TO testconnect;
    SELECT count(*) INTO granted FROM pg_tables WHERE schemaname IN ('public', 'backup');
    RETURN granted;
END $$;

DO $$ BEGIN PERFORM _setup_role(); END $$;
RESET ROLE;

-- The code-list domains belong to the users' role: information_schema shows a column's domain only
-- to members of the domain's owner, and the data module finds the unit lists that way.
DO $$
DECLARE
    d record;
BEGIN
    FOR d IN SELECT T.typname FROM pg_type T JOIN pg_namespace N ON N.oid = T.typnamespace
             WHERE N.nspname = 'public' AND T.typtype = 'd' LOOP
        EXECUTE format('ALTER DOMAIN public.%I OWNER TO qve_user', d.typname);
    END LOOP;
END $$;
