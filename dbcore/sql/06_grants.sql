-- Rights of the program's roles. _setup_role is run again after every upgrade script, so that
-- the objects an upgrade adds get the same rights.
CREATE FUNCTION _setup_role() RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
    granted integer;
BEGIN
    GRANT USAGE ON SCHEMA public, backup TO qve_user;
    GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO qve_user;
    GRANT SELECT, DELETE ON ALL TABLES IN SCHEMA backup TO qve_user;
    GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO qve_user;
    REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
    GRANT EXECUTE ON FUNCTION undo(bigint), redo(bigint), _undo_row(integer), _redo_row(integer, integer),
                              _switch_trigger(text, text, boolean), _enable_triggers(), _setup_role()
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
