#!/usr/bin/env bash
# scripts/check-layers.sh over small trees of one include each: it must
# refuse an include across the layers the wrong way, naming the file and
# line, and pass one the table allows.
#
#   tests/layers/check_layers_test.sh CHECK-SCRIPT
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# case NAME EXPECTED FILE HEADER: FILE includes HEADER (both paths in the
# tree; the include names HEADER from src/ or the test kit's folder).
# EXPECTED is pass (and the include was one checked) or refuse.
case_of() {
  local name=$1 expected=$2 file=$3 header=$4 tree=$work/$1 output status=0 include
  include=${header#src/}
  include=${include#tests/kit/}
  mkdir -p "$tree/$(dirname "$file")" "$tree/$(dirname "$header")"
  echo '#pragma once' >"$tree/$header"
  printf '// A file of its layer.\n#include "%s"\n' "$include" >"$tree/$file"
  output=$("$check" "$tree" 2>&1) || status=$?
  case $expected in
    pass) ((status == 0)) && grep -q '^check-layers: 1 includes' <<<"$output" && return ;;
    refuse) ((status == 1)) && grep -qF "$file:2: " <<<"$output" && return ;;
  esac
  echo "FAILED: $name: expected $expected, exit status $status:" >&2
  sed 's/^/  /' <<<"$output" >&2
  failures=$((failures + 1))
}

case_of engine_includes_protocol pass src/engine/site.cpp src/protocol/module_frame.h
case_of engine_includes_net refuse src/engine/site.cpp src/net/udp_server.h
case_of engine_includes_ui refuse src/engine/site.h src/ui/device_table.h
case_of protocol_includes_engine refuse src/protocol/gbk.cpp src/engine/settings.h
case_of engine_includes_texts refuse src/engine/audit.cpp src/texts/texts.h
case_of engine_includes_the_enum_table pass src/engine/audit.h src/texts/enum_indexed_table.h
case_of texts_includes_engine refuse src/texts/texts.cpp src/engine/site.h
case_of cli_includes_texts pass src/cli/output/output.cpp src/texts/texts.h
case_of cli_includes_ui refuse src/cli/output/output.cpp src/ui/window_language.h
case_of ui_includes_net pass src/ui/form_logic.cpp src/net/udp_server.h
case_of ui_includes_qt refuse src/ui/form_logic.cpp src/ui/qt/qt_text.h
case_of ui_includes_win32 refuse src/ui/record_texts.h src/ui/win32/win32_text.h
case_of qt_includes_win32 refuse src/ui/qt/Unit1.cpp src/ui/win32/win32_text.h
case_of engine_test_includes_the_kit pass tests/engine/site_test.cpp tests/kit/support/engine_fakes.h
case_of engine_test_includes_ui refuse tests/engine/site_test.cpp src/ui/device_table.h
case_of win32_test_includes_win32 pass tests/win32/window_test.cpp src/ui/win32/device_grid.h

((failures == 0)) || exit 1
echo "check-layers refuses every include across the layers the wrong way and passes the allowed ones"
