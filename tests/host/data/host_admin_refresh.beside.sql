-- Another session: once the administrator's panel has read its lists (its journal clean-up list is
-- the last), a user is registered. At most a minute is waited.
DO $$
BEGIN
    FOR turn IN 1..600 LOOP
        PERFORM pg_stat_clear_snapshot();
        EXIT WHEN EXISTS (SELECT 1 FROM pg_stat_activity
                          WHERE datname = current_database() AND pid <> pg_backend_pid()
                            AND query LIKE '%J.status IS NOT NULL ORDER BY J.moment%');
        PERFORM pg_sleep(0.1);
    END LOOP;
END $$;
INSERT INTO "$register_user" (nickname, username, password, level, active)
VALUES ('guest', 'Гость', md5('guest'), 0, 'Y');
