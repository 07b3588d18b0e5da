-- The demo's objects, then the same objects as the chain brought them into the fresh database.
SELECT 'database demo';
\ir host_aixm_chain.objects.sql
\connect :fresh
SELECT 'database fresh';
\ir host_aixm_chain.objects.sql
