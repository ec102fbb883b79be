#!/usr/bin/env bash
# Fails when a file includes a header of a layer it may not use: one
# below may never include one above (docs/architecture.md draws them), nor
# a front end another. Every target shares the include path, so nothing
# else stops it.
#
#   scripts/check-layers.sh [TREE]   the repository's own tree when none
#
# Reads every #include "..." of src/, tests/, bench/, fuzz/ and tools/ in
# TREE; an include that names no file of the tree (a system or generated
# header) is not ours and is passed over.
set -euo pipefail

repository=$(realpath "$(dirname "$0")/..")
tree=$(realpath "${1:-$repository}")
cd "$tree"

# The folders a file's layer comes from, the longest match first; a file
# outside all of them belongs to no layer and is not checked.
layer_folders=(
  src/protocol:protocol
  src/texts:texts
  src/engine:engine
  src/net:net
  src/app:app
  src/ui/qt:ui/qt
  src/ui/win32:ui/win32
  src/ui:ui
  src/cli:cli
  tools/modsim:modsim
  tests/kit:kit
  tests/protocol:tests/protocol
  tests/texts:tests/texts
  tests/engine:tests/engine
  tests/net:tests/net
  tests/modsim:tests/modsim
  tests/ui:tests/ui
  tests/win32:tests/win32
  tests/cli:tests/cli
  tests/storm:tests/storm
  bench/storm:storm
  bench:bench
  fuzz:fuzz
)

# What each layer may include besides itself: layers, or single headers of
# a layer (a path ending in .h). The tests of a layer may include what the
# layer may, the layer itself and the test kit. bench/ and fuzz/ are on top
# of everything.
declare -A may_include=(
  [protocol]=""
  [texts]=""
  [engine]="protocol texts/enum_indexed_table.h"
  [net]="protocol texts engine"
  [app]=""
  [ui]="protocol texts engine net"
  [ui/qt]="protocol texts engine net ui"
  [ui/win32]="protocol texts engine net app ui"
  [cli]="protocol texts engine net app"
  [modsim]="protocol"
  [kit]="protocol texts engine net ui modsim"
  [tests/protocol]="protocol kit"
  [tests/texts]="texts kit"
  [tests/engine]="engine protocol texts/enum_indexed_table.h kit"
  [tests/net]="net protocol texts engine modsim kit"
  [tests/modsim]="modsim protocol kit"
  # The Qt window's suites sit beside the shared window logic's.
  [tests/ui]="ui/qt ui protocol texts engine net kit"
  [tests/win32]="ui/win32 ui protocol texts engine net app kit"
  [tests/cli]="cli protocol texts engine net app kit"
  [storm]="ui/qt ui/win32 ui protocol texts engine net modsim kit"
  [tests/storm]="storm ui/qt ui/win32 ui protocol texts engine net modsim kit"
  [bench]="cli storm ui/qt ui/win32 ui protocol texts engine net app modsim kit"
  [fuzz]="cli ui protocol texts engine net app kit"
)

# The folders an include is looked up in after the including file's own,
# as the targets' include paths have them.
include_roots=(src tests/kit tools bench/storm)

# layer_of PATH sets `layer` to the layer PATH belongs to, or to nothing.
layer_of() {
  local entry
  layer=
  for entry in "${layer_folders[@]}"; do
    if [[ $1 == "${entry%%:*}/"* ]]; then
      layer=${entry#*:}
      return
    fi
  done
}

# resolve FILE INCLUDE sets `target` to the tree's file the include names,
# or to nothing.
resolve() {
  local root
  target=
  if [[ -f ${1%/*}/$2 ]]; then
    target=$(realpath -m --relative-to=. "${1%/*}/$2")
    return
  fi
  for root in "${include_roots[@]}"; do
    if [[ -f $root/$2 ]]; then
      target=$root/$2
      return
    fi
  done
}

# allowed LAYER TARGET-LAYER TARGET-FILE
allowed() {
  local layer=$1 target_layer=$2 target=$3 entry
  [[ $layer == "$target_layer" ]] && return 0
  for entry in ${may_include[$layer]}; do
    if [[ $entry == *.h ]]; then
      [[ $target == "src/$entry" ]] && return 0
    elif [[ $entry == "$target_layer" ]]; then
      return 0
    fi
  done
  return 1
}

faults=()
checked=0
while IFS=: read -r file line include; do
  layer_of "$file"
  [[ -n $layer ]] || continue
  file_layer=$layer
  [[ -v may_include[$file_layer] ]] || {
    faults+=("$file: layer $file_layer has no row in the table of what it may include")
    continue
  }
  resolve "$file" "$include"
  [[ -n $target ]] || continue
  layer_of "$target"
  target_layer=$layer
  [[ -n $target_layer ]] || continue
  checked=$((checked + 1))
  allowed "$file_layer" "$target_layer" "$target" && continue
  faults+=("$file:$line: $file_layer may not include $target ($target_layer)")
done < <(find src tests bench fuzz tools -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort |
  xargs -r grep -HnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' |
  sed -E 's/^([^:]+):([0-9]+):.*"([^"]+)"$/\1:\2:\3/')

if ((${#faults[@]} > 0)); then
  echo "check-layers: includes across the layers that the table in scripts/check-layers.sh refuses:" >&2
  printf '  %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "check-layers: $checked includes of the project's own headers, each within what its layer may use"
