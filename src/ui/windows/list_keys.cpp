/*
 * Gives list gadgets keyboard behaviour through an event filter that posts events into the
 * program's queue, and removes typed keys from that queue once a window closes. ListKeys turns
 * Enter into a DoubleClick and Escape into a Close for its window, which are the events the mouse
 * produces.
 */
#include "ui/windows/list_keys.h"

#include "ui/platform/platform.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

namespace zf::ui {
namespace {

class ListKeys : public QObject {
 public:
  ListKeys(Platform& ui, int window, int gadget, QObject* parent)
      : QObject(parent), Ui(ui), Window(window), Gadget(gadget) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter with no row selected is swallowed, and no DoubleClick is posted.
        if (Ui.SelectedRow(Gadget) < 0) return true;
        Ui.PostEvent({EventKind::DoubleClick, Window, Gadget});
        return true;
      case Qt::Key_Escape:
        Ui.PostEvent({EventKind::Close, Window});
        return true;
      default:
        return false;
    }
  }

 private:
  Platform& Ui;
  int Window, Gadget;
};

}  // namespace

void ForgetTypedKeys(Platform& ui) {
  std::vector<Event> kept;
  // The queue is drained poll by poll, at most 10000 times. Key and None events are dropped and
  // the rest are posted back in their order.
  for (int guard = 0; guard < 10000 && ui.PendingEvents() > 0; ++guard) {
    const Event e = ui.PollEvent();
    if (e.Kind != EventKind::Key && e.Kind != EventKind::None) kept.push_back(e);
  }
  for (const Event& e : kept) ui.PostEvent(e);
  ui.TypedSinceLastLook();
}

void UseListKeys(Platform& ui, int window, int gadget) {
  if (QWidget* list = ui.GadgetWidget(gadget)) list->installEventFilter(new ListKeys(ui, window, gadget, list));
}

}  // namespace zf::ui
