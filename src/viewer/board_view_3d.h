#pragma once
// The 3D board: wooden squares, lit pieces with soft shadows, a camera that orbits the board's
// centre. Drag turns, the wheel zooms, a click on a piece or a square reports its square. The
// drawing steps its quality down by itself when frames come too slowly.

#include "viewer/piece_meshes.h"
#include "viewer/quality_steps.h"
#include "viewer/viewer_protocol.h"

#include <QElapsedTimer>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLWidget>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zf::viewer {

class BoardView3D : public QOpenGLWidget, protected QOpenGLExtraFunctions {
  Q_OBJECT

 public:
  explicit BoardView3D(QWidget* parent = nullptr);
  ~BoardView3D() override;

  // Shows the position; the last move slides over when the board asks for it.
  void ShowBoard(const BoardState& board);
  // Turns the board round to the other side.
  void Flip();
  // Marks the square as the first of the next move, -1 for none.
  void SetSelected(int square);
  // A clear sign on the square that the move just clicked there was refused; it fades. -1 takes
  // it away.
  void ShowRefused(int square);
  int Selected() const { return selected_; }
  // The square under the refused sign while it shows, else -1.
  int Refused() const { return FadingSign() ? refused_ : -1; }
  const std::vector<int>& InCheck() const { return inCheck_; }
  bool Animating() const { return animating_; }
  const BoardState& Board() const { return board_; }
  // Frames drawn during the latest slide and how long it took.
  int AnimationFrames() const { return animationFrames_; }
  int AnimationMs() const { return animationMs_; }

  // Quality steps, highest first: multisampling and the shadows' softness. The view starts at
  // the top and steps by itself as QualitySteps says.
  static constexpr int kTopQuality = 3;
  int Quality() const { return quality_; }
  void SetQuality(int quality);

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
  // How one mesh is drawn: its colour, the wood's grain on it, and a mark on a square.
  struct Look {
    QVector3D colour;
    float grain = 0, grainAngle = 0;
    QVector2D grainOffset;
    float grainScale = 0.5f;
    bool shadowed = false;     // receives the pieces' shadows
    float shine = 0.25f;       // strength of the highlight
    QVector3D mark;            // a square's mark colour
    float markStrength = 0;    // 0 none
    QVector3D glow;            // added light, for a king in check
  };
  void Upload(GpuMesh& gpu, const Mesh& mesh);
  void Draw(GpuMesh& gpu, const QMatrix4x4& model, const Look& look);
  void DrawBoard();
  void DrawPieces(const std::function<bool(int)>& which);
  void DrawScene(QOpenGLFramebufferObject& target, const std::function<bool(int)>& which);
  void DrawSliding();
  void Copy(QOpenGLFramebufferObject& from, GLuint to, GLbitfield what);
  void UseSceneShader();
  // Something the still scene shows changed: it is drawn anew at the next frame.
  void Restage();
  void DrawOverlay();
  struct Caster {
    GpuMesh* mesh;
    QMatrix4x4 model;
  };
  void BakeShadows(QOpenGLFramebufferObject& target, const std::vector<Caster>& casters, float reach);
  void StampShadows();
  void DrawFootprint(const QMatrix4x4& mvp, int code);
  void PrepareTargets();
  QMatrix4x4 View() const;
  QMatrix4x4 Projection() const;
  QVector3D Eye() const;
  QPointF ToWidget(QVector3D point) const;
  // Where the piece on the square stands now, mid-slide included.
  QMatrix4x4 PieceModel(int square) const;
  void OnFrameSwapped();
  void CountFrame(double ms, bool fine);
  static QVector3D SquareCentre(int square);
  void Tick();
  bool FadingSign() const;

  BoardState board_;
  std::vector<int> inCheck_;
  int selected_ = -1;
  int refused_ = -1;
  QElapsedTimer refusedClock_;
  float yaw_ = 0, pitch_ = 52, distance_ = 13.5f;
  QPointF pressAt_, lastAt_;
  bool dragged_ = false;
  bool dragging_ = false;  // the board is being turned: frames are drawn the fast way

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

  int quality_ = kTopQuality;
  bool targetsStale_ = true;   // the multisampled target or the shadow maps need making anew
  bool shadowsStale_ = true;   // the still pieces moved: their shadows are baked again
  bool sceneStale_ = true;     // the still scene is drawn again
  bool fineDrawn_ = false;     // the settled view, multisampled, is what scene_ holds
  bool fineFrame_ = false;     // this frame drew it
  QualitySteps steps_{kTopQuality};
  QElapsedTimer steadyClock_;
  QElapsedTimer frameClock_;   // from a frame's start to its swap

  std::unique_ptr<QOpenGLShaderProgram> shader_, shadowShader_, footprintShader_;
  std::unique_ptr<QOpenGLTexture> wood_;
  std::unique_ptr<QOpenGLFramebufferObject> scene_, still_, half_, fine_, stillShadows_;
  std::map<int, std::unique_ptr<QOpenGLFramebufferObject>> footprints_;  // a piece's shadow, by its code
  GpuMesh square_, frame_, footprint_;
  std::map<int, GpuMesh> pieces_, shadowCasters_;
  std::map<int, Mesh> shapes_;  // the same meshes, kept for picking
  std::map<int, Bounds> bounds_;
};

}  // namespace zf::viewer
