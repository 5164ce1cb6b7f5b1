#!/usr/bin/env bash
# Signs a Windows program file in place with osslsigncode (Authenticode,
# SHA-256), with the certificate that these name:
#   VELMORIC_SIGN_PFX             the certificate and its key (.pfx, PKCS#12)
#   VELMORIC_SIGN_PASSWORD_FILE   a file whose first line is the .pfx's password
#   VELMORIC_SIGN_TIMESTAMP       optional: the URL of an RFC 3161 time-stamp
#                                 server, so that the signature outlasts the
#                                 certificate
# scripts/package-windows runs it for velmoric.exe, and makensis for the
# uninstaller inside uninstall.exe (!uninstfinalize), for uninstall.exe and
# for the setup program (!finalize).
#   sign.sh FILE
set -euo pipefail
file=$1
: "${VELMORIC_SIGN_PFX:?names no certificate}" "${VELMORIC_SIGN_PASSWORD_FILE:?names no password file}"
# osslsigncode writes a new file, and refuses one that is there.
scratch=$(mktemp -d "$(dirname "$file")/.signing.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
signed=$scratch/$(basename "$file")
osslsigncode sign -pkcs12 "$VELMORIC_SIGN_PFX" -readpass "$VELMORIC_SIGN_PASSWORD_FILE" \
  -h sha256 -n Velmoric ${VELMORIC_SIGN_TIMESTAMP:+-ts "$VELMORIC_SIGN_TIMESTAMP"} \
  -in "$file" -out "$signed" >/dev/null
mv -f "$signed" "$file"
