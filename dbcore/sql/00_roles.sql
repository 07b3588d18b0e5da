-- Roles and schemas. Run by a role that may create roles (the cluster's superuser as a rule).
--   qve_owner    owns every object of the database (no login)
--   qve_user     the rights of the program's users (no login); qve is its login role
--   testconnect  the login dialog's test role: reads the user list view and nothing else
-- Roles belong to the whole cluster: each is created only when missing, so that several databases
-- of one cluster share them. Passwords come from the settings qorvell.testconnect_password and
-- qorvell.role_password when the command that builds the database sets them; without them the
-- roles get no password (a server that trusts local connections needs none).
DO $$
DECLARE
    r record;
    password text;
BEGIN
    FOR r IN SELECT * FROM (VALUES ('qve_owner', false, NULL),
                                   ('qve_user', false, NULL),
                                   ('qve', true, 'qorvell.role_password'),
                                   ('testconnect', true, 'qorvell.testconnect_password'))
                           AS v (name, can_login, password_setting) LOOP
        CONTINUE WHEN EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r.name);
        password := NULLIF(current_setting(r.password_setting, true), '');
        BEGIN
            EXECUTE format('CREATE ROLE %I %s%s', r.name,
                           CASE WHEN r.can_login THEN 'LOGIN' ELSE 'NOLOGIN' END,
                           CASE WHEN password IS NULL THEN '' ELSE format(' PASSWORD %L', password) END);
            IF r.name = 'qve' THEN
                GRANT qve_user TO qve;
            END IF;
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            -- Made meanwhile by another database build of the same cluster.
            NULL;
        END;
    END LOOP;
    -- A builder that is not a superuser acts as the owner and hands the domains to the users' role.
    IF NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
        IF NOT pg_has_role(current_user, 'qve_owner', 'MEMBER') THEN
            EXECUTE format('GRANT qve_owner TO %I', current_user);
        END IF;
        IF NOT pg_has_role(current_user, 'qve_user', 'MEMBER') THEN
            EXECUTE format('GRANT qve_user TO %I', current_user);
        END IF;
    END IF;
END $$;

-- Salted password hashes (crypt with bcrypt salts) and random session keys and tokens, in a schema
-- of their own that only the owner's functions use.
CREATE SCHEMA crypto;
CREATE EXTENSION pgcrypto SCHEMA crypto;
GRANT USAGE ON SCHEMA crypto TO qve_owner;

ALTER SCHEMA public OWNER TO qve_owner;
CREATE SCHEMA backup AUTHORIZATION qve_owner;
SET ROLE qve_owner;
