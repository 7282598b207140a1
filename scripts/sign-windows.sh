#!/usr/bin/env bash
# Signs a Windows program in place (Authenticode, SHA-256) with osslsigncode:
#   NIBBLERS_SIGN_PFX=cert.pfx [NIBBLERS_SIGN_PASS_FILE=pass.txt] [NIBBLERS_SIGN_TIMESTAMP=URL] \
#     scripts/sign-windows.sh FILE
# The win64 build runs it for nibblers.scr, the setup program and its uninstaller when configured
# with -DNIBBLERS_SIGN=ON (README.md). The certificate never lives in the repository.
set -euo pipefail

file=${1:?usage: sign-windows.sh FILE}
pfx=${NIBBLERS_SIGN_PFX:?NIBBLERS_SIGN_PFX must name the PKCS#12 file of the signing certificate}
[ -f "$pfx" ] || { echo "sign-windows: no certificate file $pfx" >&2; exit 1; }
args=(sign -pkcs12 "$pfx" -h sha256 -n "Nibblers!" -i https://github.com/nibblers-saver/nibblers)
if [ -n "${NIBBLERS_SIGN_PASS_FILE:-}" ]; then args+=(-readpass "$NIBBLERS_SIGN_PASS_FILE"); fi
# A time stamp keeps the signature valid after the certificate expires.
if [ -n "${NIBBLERS_SIGN_TIMESTAMP:-}" ]; then args+=(-ts "$NIBBLERS_SIGN_TIMESTAMP"); fi
signed="$file.signed"
rm -f "$signed"
osslsigncode "${args[@]}" -in "$file" -out "$signed" >/dev/null || { rm -f "$signed"; echo "sign-windows: signing $file failed" >&2; exit 1; }
mv -f "$signed" "$file"
echo "sign-windows: signed $file"
