#!/usr/bin/env bash
# Packs FOLDER (with the folder itself as the zip's top entry) into ZIP so
# that two builds of one commit give the same bytes: every entry in sorted
# order, with the time EPOCH (seconds since 1970, UTC) and the same
# permissions, and no owner or extra time fields.
#
#   pack-zip.sh ZIP FOLDER EPOCH
set -euo pipefail
zip=$(realpath -m "$1")
folder=$(realpath "$2")
epoch=$3

cd "$(dirname "$folder")"
top=$(basename "$folder")
rm -f "$zip"
chmod -R u=rwX,go=rX "$top"
find "$top" -exec touch -h -d "@$epoch" {} +
find "$top" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$zip"
