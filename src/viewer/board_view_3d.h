#pragma once
// The 3D board: wooden squares, lit pieces, a camera that orbits the board's centre. Drag turns,
// the wheel zooms, a click on a square reports its name.

#include "viewer/piece_meshes.h"
#include "viewer/viewer_protocol.h"

#include <QElapsedTimer>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QTimer>

#include <map>
#include <memory>

namespace zf::viewer {

class BoardView3D : public QOpenGLWidget, protected QOpenGLFunctions {
  Q_OBJECT

 public:
  explicit BoardView3D(QWidget* parent = nullptr);
  ~BoardView3D() override;

  // Shows the position; the last move slides over when the board asks for it.
  void ShowBoard(const BoardState& board);
  // Turns the board round to the other side.
  void Flip();
  bool Animating() const { return animating_; }
  const BoardState& Board() const { return board_; }
  // Frames drawn during the latest slide and how long it took.
  int AnimationFrames() const { return animationFrames_; }
  int AnimationMs() const { return animationMs_; }

  // The square of the piece under a point of the widget, else of the board there; -1 off the board.
  int SquareAt(QPointF point) const;
  // A point of the widget where a click picks the square: its centre unless a piece covers that.
  QPointF PointOf(int square) const;

 signals:
  void SquareClicked(int square);
  void AnimationFinished();
  // The latest board reached the screen; steadyNs is the steady clock then, in nanoseconds.
  void BoardShown(qint64 steadyNs);

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct GpuMesh {
    QOpenGLBuffer buffer{QOpenGLBuffer::VertexBuffer};
    int count = 0;
  };
  void Upload(GpuMesh& gpu, const Mesh& mesh);
  void Draw(GpuMesh& gpu, const QMatrix4x4& model, QVector3D colour, float grain, float grainAngle);
  void DrawBoard();
  void DrawPieces();
  void DrawLabels();
  QMatrix4x4 View() const;
  QMatrix4x4 Projection() const;
  QPointF ToWidget(QVector3D point) const;
  // Where the piece on the square stands now, mid-slide included.
  QMatrix4x4 PieceModel(int square) const;
  void OnFrameSwapped();
  static QVector3D SquareCentre(int square);
  QVector3D SquareTint(int square) const;
  void Tick();

  BoardState board_;
  int selected_ = -1;
  float yaw_ = 0, pitch_ = 52, distance_ = 13.5f;
  QPointF pressAt_, lastAt_;
  bool dragged_ = false;

  bool animating_ = false;
  std::map<int, int> slides_;  // square a piece arrives on -> square it left
  QElapsedTimer animationClock_;
  QElapsedTimer sinceBoard_;  // from the latest board to its first frame, for the benchmark
  bool boardDrawn_ = true;
  bool shownPending_ = false;  // the latest board's first frame is on its way to the screen
  bool settled_ = false, settledPending_ = false;  // the same for its first frame after the slide
  int animationFrames_ = 0;  // drawn while the move slides, for the frame-rate benchmark
  int animationMs_ = 0;
  QTimer frameTimer_;

  std::unique_ptr<QOpenGLShaderProgram> shader_;
  GpuMesh square_, frame_;
  std::map<int, GpuMesh> pieces_;
  std::map<int, Mesh> shapes_;  // the same meshes, kept for picking
  std::map<int, Bounds> bounds_;
};

}  // namespace zf::viewer
