// The window's event handlers, each named after its component and event, as
// every front end carries them; each hands its event to the shared window
// logic. A front end derives from FormHandlers<itself>, keeps its logic in a
// member `logic_` (made visible here with a friend declaration) and its UDP
// component in a member `IdUDPServer1`. A
// front end that needs more around a handler declares its own, which hides
// this one.
#pragma once

#include <cstdint>
#include <span>

#include "ui/form_logic.h"

namespace vorlanth::ui {

template <typename Form>
class FormHandlers {
 public:
  void FormCreate() { HandlerLogic().FormCreate(); }
  void Button1Click() { HandlerLogic().Button1Click(); }
  void Button2Click() { HandlerLogic().Button2Click(); }
  void Button3Click() { HandlerLogic().Button3Click(); }
  void Button4Click() { HandlerLogic().Button4Click(); }
  void StringGrid1MouseDown(PointerButton button, int row, int column) {
    HandlerLogic().StringGrid1MouseDown(button, row, column);
  }
  void StringGrid1SelectCell(int column, int row) {
    HandlerLogic().StringGrid1SelectCell(column, row);
  }
  void Timer1Timer() { HandlerLogic().Timer1Timer(); }
  void IdUDPServer1UDPRead(std::span<const std::uint8_t> datagram) {
    HandlerLogic().IdUDPServer1UDPRead(datagram);
  }
  // Not an event of the form's own: its UDP component, IdUDPServer1, has
  // datagrams waiting, and the logic reads one turn of them.
  void SocketReadable() { HandlerLogic().ReadOneTurn(static_cast<Form*>(this)->IdUDPServer1); }

 protected:
  FormHandlers() = default;
  ~FormHandlers() = default;

 private:
  FormLogic& HandlerLogic() { return static_cast<Form*>(this)->logic_; }
};

}  // namespace vorlanth::ui
