#!/usr/bin/env bash
# Signs a Windows program or installer with Authenticode, SHA-256:
#
#   authenticode-sign.sh CERT KEY TSA PKCS11_MODULE FILE [SIGNED]
#       CERT the code-signing certificate (PEM, with its chain); KEY its
#       private key: a PEM file, or a pkcs11: URI of the key on a token
#       that PKCS11_MODULE (the token's PKCS#11 library) reaches; TSA the
#       URL of an RFC 3161 time-stamping authority, which dates the
#       signature so that it outlives the certificate (empty: none).
#       Writes the signed file to SIGNED, or over FILE.
set -euo pipefail

cert=$1 key=$2 tsa=$3 module=$4 file=$5 signed=${6:-$5}
options=(-certs "$cert" -key "$key" -h sha256 -n Vorlanth)
[[ -z $module ]] || options+=(-pkcs11module "$module")
[[ -z $tsa ]] || options+=(-ts "$tsa")
osslsigncode sign "${options[@]}" -in "$file" -out "$signed.signing" >/dev/null
mv -f "$signed.signing" "$signed"
