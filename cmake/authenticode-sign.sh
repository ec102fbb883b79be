#!/usr/bin/env bash
# Signs a Windows program or installer with Authenticode, SHA-256:
#
#   authenticode-sign.sh CERT KEY FILE [SIGNED]
#       CERT the code-signing certificate (PEM, with its chain), KEY its
#       private key (PEM); writes the signed file to SIGNED, or over FILE
set -euo pipefail

cert=$1 key=$2 file=$3 signed=${4:-$3}
osslsigncode sign -certs "$cert" -key "$key" -h sha256 -n Vorlanth \
  -in "$file" -out "$signed.signing" >/dev/null
mv -f "$signed.signing" "$signed"
