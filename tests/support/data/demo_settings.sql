-- The settings the demo data read: passwords of its two users, for test databases only.
SELECT set_config('qorvell.demo_admin_password', 'demo-admin', false),
       set_config('qorvell.demo_operator_password', 'demo-operator', false);
