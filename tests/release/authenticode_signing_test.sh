#!/usr/bin/env bash
# The Authenticode signing step on a Windows program, inside a private
# loopback-only network namespace: signed with a PEM key and timestamped by
# an RFC 3161 authority run here (openssl ts), the signature verifies with
# its timestamp; signed with the key on a PKCS#11 token (SoftHSM's), it
# verifies too. Without the engine osslsigncode reaches a token through
# (libengine-pkcs11-openssl), the token's case is skipped (exit 77).
#
#   authenticode_signing_test.sh SIGN_SCRIPT PROGRAM.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/private-network.sh"
source "$here/../../scripts/lib/wait.sh"
enter_private_network "$@"
sign=$1 program=$2
work=$(mktemp -d)
tsa_pid=
trap '[[ -z $tsa_pid ]] || kill "$tsa_pid"; rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# A code-signing certificate and a time-stamping one, each its own root.
certificate() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Vorlanth test $1" \
    -addext keyUsage=critical,digitalSignature -addext "extendedKeyUsage=critical,$1" \
    -keyout "$work/$1-key.pem" -out "$work/$1-cert.pem" 2>/dev/null
}
certificate codeSigning
certificate timeStamping
cat >"$work/tsa.cnf" <<CONF
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = $work/tsa-serial
signer_cert = $work/timeStamping-cert.pem
signer_key = $work/timeStamping-key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
ess_cert_id_chain = no
ess_cert_id_alg = sha256
accuracy = secs:1
CONF
echo 01 >"$work/tsa-serial"
python3 "$here/local_tsa.py" "$work/tsa.cnf" "$work/tsa-port" &
tsa_pid=$!
wait_for 10 test -s "$work/tsa-port" || fail "the time-stamping authority did not start"
tsa=http://127.0.0.1:$(cat "$work/tsa-port")

# verified FILE WHAT: the signature verifies, with its timestamp if asked.
verified() {
  osslsigncode verify -CAfile "$work/codeSigning-cert.pem" -TSA-CAfile "$work/timeStamping-cert.pem" \
    -in "$1" >"$work/verify.log" 2>&1 || { cat "$work/verify.log" >&2; fail "$2 does not verify"; }
}

bash "$sign" "$work/codeSigning-cert.pem" "$work/codeSigning-key.pem" "$tsa" "" \
  "$program" "$work/timestamped.exe" || fail "signing with a timestamp failed"
verified "$work/timestamped.exe" "the timestamped signature"
grep -q "Timestamp Server Signature verification: ok" "$work/verify.log" ||
  fail "the signature carries no timestamp that verifies: $(cat "$work/verify.log")"
echo "PEM key, timestamped: verified"

engine=$(find /usr/lib -path '*/engines-3/pkcs11.so' -print -quit)
if [[ -z $engine ]]; then
  echo "skipped: no PKCS#11 engine for OpenSSL (libengine-pkcs11-openssl)"
  exit 77
fi
module=/usr/lib/softhsm/libsofthsm2.so
export SOFTHSM2_CONF=$work/softhsm2.conf
mkdir "$work/tokens"
echo "directories.tokendir = $work/tokens" >"$SOFTHSM2_CONF"
softhsm2-util --init-token --free --label vorlanth --so-pin 87654321 --pin 1234 >/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$work/codeSigning-key.pem" -outform DER -out "$work/key.der"
pkcs11-tool --module "$module" --token-label vorlanth --login --pin 1234 --write-object "$work/key.der" \
  --type privkey --id 01 --label signing >/dev/null 2>&1 || fail "the key did not go onto the token"
bash "$sign" "$work/codeSigning-cert.pem" "pkcs11:token=vorlanth;object=signing;type=private;pin-value=1234" \
  "" "$module" "$program" "$work/token.exe" || fail "signing with the key on the token failed"
verified "$work/token.exe" "the signature made on the token"
echo "key on a PKCS#11 token: verified"
