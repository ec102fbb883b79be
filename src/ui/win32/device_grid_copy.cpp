// The device list's copies to the clipboard and its copy menu.
#include <algorithm>
#include <optional>
#include <string_view>

#include "ui/win32/device_grid.h"
#include "ui/win32/win32_text.h"
#include "ui/window_language.h"

namespace vorlanth {
namespace {

// Puts `text` (UTF-8, lines ended by "\n") on the clipboard as Windows
// text, lines ended by CR LF.
void PutOnClipboard(HWND owner, std::string_view text) {
  std::wstring wide;
  for (const wchar_t c : Widen(text)) {
    if (c == L'\n') wide += L'\r';
    wide += c;
  }
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return;
  std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  if (OpenClipboard(owner) == 0) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  CloseClipboard();
}

}  // namespace

void DeviceGrid::CopyCell(int item, int column) const {
  const std::optional<std::wstring> cell = cells_.CellCopy(item, column);
  if (cell) PutOnClipboard(list_, Narrow(*cell));
}

void DeviceGrid::CopyWholeList() const {
  if (whole_list_text_) return PutOnClipboard(list_, whole_list_text_());
  PutOnClipboard(list_, cells_.ListCopy([](const std::wstring& cell) { return Narrow(cell); }));
}

void DeviceGrid::ShowCopyMenu(POINT screen, int item, int column) const {
  enum : UINT { kCopyCell = 1, kCopyList };
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCopyCell, Widen(ui::WindowText(texts::Txt::CopyCellMenu)).c_str());
  AppendMenuW(menu, MF_STRING, kCopyList, Widen(ui::WindowText(texts::Txt::CopyListMenu)).c_str());
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, list_, nullptr));
  DestroyMenu(menu);
  if (chosen == kCopyCell) CopyCell(item, column);
  if (chosen == kCopyList) CopyWholeList();
}

}  // namespace vorlanth
