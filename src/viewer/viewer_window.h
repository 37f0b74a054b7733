#pragma once
// The viewer's window: the 3D board, the game buttons, the promotion choice, and the conversation
// with the desktop program that keeps them in step.

#include "viewer/board_marks.h"
#include "viewer/board_view_3d.h"
#include "viewer/program_link.h"
#include "viewer/viewer_protocol.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace zf::viewer {

class ViewerWindow : public QWidget {
  Q_OBJECT

 public:
  // screenshot: a file that receives the 3D view each time an updated board has settled; empty
  // for none.
  // input, output: the pipes from and to the program.
  explicit ViewerWindow(QString screenshot = {}, int input = 0, int output = 1);
  // A file that receives what is shown and where, after every change (see viewer_report.h).
  void SetReportFile(QString path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* AddButton(QLayout* layout, const QString& text, const QString& tip, std::function<void()> action);
  void OnLine(const std::string& line);
  void Poll();
  void Request(const std::string& command);
  void ChoosePromotion(int code);
  void PlacePromotionBar();
  void ShowBoard();
  void OnWatchTimeout();
  void Rewatch();
  void SaveScreenshot();
  void Report();

  ProgramLink link_;
  ViewerProtocol protocol_;
  MoveWatch watch_;     // tells a refused move from the squares clicked and the boards after them
  QTimer watchTimer_;
  BoardView3D* view_;
  QWidget* promotionBar_;
  QTimer poll_;
  QElapsedTimer sinceStart_, sinceRequest_;
  QString screenshot_;
  QString report_;
  qint64 shownNs_ = 0;
  int boardsShown_ = 0;  // the start position included
  int updatesShown_ = 0;  // boards from "brett_neu"; the start position is not photographed
  bool closing_ = false;
};

}  // namespace zf::viewer
