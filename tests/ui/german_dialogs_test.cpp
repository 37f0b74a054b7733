// Qt's own dialogs speak German as the program does: the buttons of a question and the labels of
// the file requester.
#include "desktop_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

namespace zf::ui {
namespace {

class GermanDialogsTest : public DesktopFixture {
 protected:
  // The texts of the modal dialog's buttons and labels once it is up; then it is closed.
  std::vector<QString> TextsOfTheModalDialog(std::function<void()> open) {
    std::vector<QString> texts;
    auto* timer = new QTimer(d.Ui.WindowWidget(MainWindow));
    QObject::connect(timer, &QTimer::timeout, timer, [&texts, timer] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      timer->stop();
      for (auto* b : dialog->findChildren<QAbstractButton*>()) texts.push_back(b->text());
      for (auto* l : dialog->findChildren<QLabel*>()) texts.push_back(l->text());
      dialog->reject();
    });
    timer->start(20);
    open();
    return texts;
  }
  static bool Has(const std::vector<QString>& texts, const QString& text) {
    for (const QString& t : texts)
      if (QString(t).remove('&') == text) return true;
    return false;
  }
};

TEST_F(GermanDialogsTest, QuestionAndFileRequesterAreGerman) {
  d.Ui.SetMessageAnswerer({});
  d.Ui.SetFileAnswerer({});
  const auto question = TextsOfTheModalDialog([this] { d.Ui.MessageBox("Information", "Frage ?", MessageKind::YesNo); });
  EXPECT_TRUE(Has(question, "Ja")) << question.size();
  EXPECT_TRUE(Has(question, "Nein"));
  const auto requester = TextsOfTheModalDialog([this] { d.Ui.FileRequester(FileKind::Open, "Datei Laden", "", "*.txt"); });
  EXPECT_TRUE(Has(requester, "Abbrechen"));
  EXPECT_FALSE(Has(requester, "Cancel"));
}

}  // namespace
}  // namespace zf::ui
