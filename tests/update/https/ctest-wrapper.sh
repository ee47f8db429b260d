#!/usr/bin/env bash
# Runs the update checker's HTTPS tests (the program given as $1) against test_server.py inside
# a private network and mount namespace: only loopback exists there, and a hosts file, a name
# server setting and a certificate folder holding only a test CA made now replace the system's.
# Nothing leaves the machine. Exits with 77, ctest's skip code, when the namespace cannot be made.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
skip=77

if [ "${TWV_TEST_NETWORK:-}" != "private" ]; then
    if ! unshare -n -m true 2>/dev/null; then
        echo "HTTPS tests skipped: 'unshare -n -m' was refused (it needs root or user namespaces), so there is no private network to serve them in"
        exit $skip
    fi
    exec unshare -n -m env TWV_TEST_NETWORK=private bash "$0" "$@"
fi

work=$(mktemp -d)
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

ip link set lo up

# Certificates: a test CA, "updates.test" signed by it, and a self-signed "untrusted.test".
certs="$work/certs"
mkdir -p "$certs" "$work/trust" "$work/www" "$work/tmp"
quiet() { "$@" >/dev/null 2>&1 || { echo "failed: $*"; "$@"; exit 1; }; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Ostrel Test CA" \
    -keyout "$certs/ca.key" -out "$certs/ca.crt"
quiet openssl req -newkey rsa:2048 -nodes -subj "/CN=updates.test" \
    -keyout "$certs/updates.key" -out "$certs/updates.csr"
printf 'subjectAltName=DNS:updates.test\n' >"$certs/updates.ext"
quiet openssl x509 -req -in "$certs/updates.csr" -CA "$certs/ca.crt" -CAkey "$certs/ca.key" -CAcreateserial \
    -days 2 -extfile "$certs/updates.ext" -out "$certs/updates.crt"
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=untrusted.test" \
    -addext "subjectAltName=DNS:untrusted.test" -keyout "$certs/untrusted.key" -out "$certs/untrusted.crt"
cp "$certs/ca.crt" "$work/trust/ca-certificates.crt"

printf '127.0.0.1 localhost updates.test\n127.0.0.2 untrusted.test\n127.0.0.3 silent.test\n127.0.0.4 deaf.test\n' >"$work/hosts"
mount --bind "$work/hosts" /etc/hosts
# Names not in the hosts file go to the test server's name server, which never answers for
# "unanswered.test" and says "no such name" to everything else. One try of 30 s keeps that
# lookup waiting far longer than any test stays in it.
printf 'nameserver 127.0.0.5\noptions timeout:30 attempts:1\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf
mount --bind "$work/trust" /etc/ssl/certs

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

python3 "$here/test_server.py" --www "$work/www" --certs "$certs" --ready "$work/ready" &
server_pid=$!
for _ in $(seq 100); do
    [ -f "$work/ready" ] && break
    kill -0 "$server_pid" 2>/dev/null || { echo "the test server did not start"; exit 1; }
    sleep 0.1
done
[ -f "$work/ready" ] || { echo "the test server was not ready in 10 s"; exit 1; }

status=0
TWV_TEST_SERVER_ROOT="$work/www" TMPDIR="$work/tmp" "$program" "${@:2}" || status=$?
exit $status
