<?php
// Router of php's built-in server for the real-pages benchmark. It maps the services' start
// paths onto the app's own scripts (PELORIN_BENCH_ROUTES, JSON: path => "script?query"), runs
// every PHP script itself so that the app reads its configuration from the run's folder, and
// logs each request as the bench page server does: "unix_ms host target".

$bench_target = $_SERVER['REQUEST_URI'];
$bench_host = preg_replace('/:\d+$/', '', $_SERVER['HTTP_HOST'] ?? '');
file_put_contents(getenv('PELORIN_BENCH_LOG'),
                  sprintf("%d %s %s\n", (int) (microtime(true) * 1000), $bench_host, $bench_target),
                  FILE_APPEND | LOCK_EX);

// Behind the TLS front the app must build https addresses, as it would behind any proxy.
if (getenv('PELORIN_BENCH_HTTPS')) {
    $_SERVER['HTTPS'] = 'on';
    $_SERVER['SERVER_PORT'] = 443;
}
if (getenv('PELORIN_BENCH_DOKU_CONF')) {
    define('DOKU_CONF', getenv('PELORIN_BENCH_DOKU_CONF'));
}

$bench_root = $_SERVER['DOCUMENT_ROOT'];
$bench_path = parse_url($bench_target, PHP_URL_PATH) ?: '/';
$bench_routes = json_decode(getenv('PELORIN_BENCH_ROUTES') ?: '{}', true);
$bench_script = null;
if (isset($bench_routes[$bench_path])) {
    [$bench_script, $bench_query] = array_pad(explode('?', $bench_routes[$bench_path], 2), 2, '');
    $_SERVER['QUERY_STRING'] = $bench_query;
    parse_str($bench_query, $_GET);
    $_REQUEST = $_GET + $_POST;
} elseif (str_ends_with($bench_path, '.php') && is_file($bench_root . $bench_path)) {
    $bench_script = ltrim($bench_path, '/');
} elseif (str_ends_with($bench_path, '/') && is_file($bench_root . $bench_path . 'index.php')) {
    $bench_script = ltrim($bench_path, '/') . 'index.php';
} elseif (is_file($bench_root . $bench_path)) {
    return false; // a static file: the built-in server sends it
} else {
    http_response_code(404);
    return true;
}

if ($bench_script === 'phpinfo') {
    phpinfo();
    return true;
}
// The apps' scripts expect to be run as the request's script, from their own folder, and at
// the top level: both keep their state in globals.
$_SERVER['SCRIPT_FILENAME'] = $bench_root . '/' . $bench_script;
$_SERVER['SCRIPT_NAME'] = $_SERVER['PHP_SELF'] = '/' . $bench_script;
chdir(dirname($_SERVER['SCRIPT_FILENAME']));
require $_SERVER['SCRIPT_FILENAME'];
