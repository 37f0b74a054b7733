// What screen readers are told about gadgets beyond Qt's defaults.
#include "ui/platform/platform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace zf::ui {

namespace {

// A label with a name of its own (a clock): the name says what it is, the text is its value.
class NamedLabel : public QAccessibleWidget {
 public:
  explicit NamedLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    const auto* label = static_cast<const QLabel*>(widget());
    switch (t) {
      case QAccessible::Name:
        return label->accessibleName();
      case QAccessible::Value:
      case QAccessible::Description:
        return label->text();
      default:
        return QAccessibleWidget::text(t);
    }
  }
};

QAccessibleInterface* NamedLabelFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("QLabel")) return nullptr;
  auto* label = qobject_cast<QLabel*>(object);
  if (!label || label->accessibleName().isEmpty()) return nullptr;
  return new NamedLabel(label);
}

}  // namespace

void ForgetAccessible(QObject* object) {
  if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(object))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

void Platform::SetAccessibleName(int gadget, const std::string& name) {
  // The factory installed last is asked first: before Qt's own for labels.
  static const bool installed = (QAccessible::installFactory(NamedLabelFactory), true);
  (void)installed;
  QWidget* widget = GadgetWidget(gadget);
  if (!widget) return;
  widget->setAccessibleName(QString::fromStdString(name));
  ForgetAccessible(widget);
}

}  // namespace zf::ui
