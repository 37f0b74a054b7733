#include "viewer/board_view_3d.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>

namespace zf::viewer {

namespace {

constexpr int kAnimationMs = 420;
constexpr int kCastleKingSide = 2, kCastleQueenSide = 3;  // move kinds as the program numbers them
constexpr float kPi = 3.14159265f;

const char* kVertexShader = R"(#version 120
attribute vec3 position;
attribute vec3 normal;
uniform mat4 mvp;
uniform mat4 model;
varying vec3 vNormal;
varying vec3 vWorld;
void main() {
  vWorld = (model * vec4(position, 1.0)).xyz;
  vNormal = mat3(model) * normal;
  gl_Position = mvp * vec4(position, 1.0);
})";

// Grain: bands along a turned axis, warped by slow waves, darker in the late wood.
const char* kFragmentShader = R"(#version 120
uniform vec3 colour;
uniform float grain;
uniform float grainAngle;
uniform vec3 eye;
varying vec3 vNormal;
varying vec3 vWorld;
void main() {
  vec3 n = normalize(vNormal);
  vec3 base = colour;
  if (grain > 0.0) {
    float c = cos(grainAngle), s = sin(grainAngle);
    vec2 p = vec2(c * vWorld.x - s * vWorld.z, s * vWorld.x + c * vWorld.z);
    float w = 0.5 + 0.5 * sin(p.x * 26.0 + sin(p.y * 1.9 + p.x * 1.3) * 2.2 + sin(p.y * 9.1) * 0.4);
    base *= 1.0 - grain * 0.20 * w * w;
  }
  vec3 key = normalize(vec3(-0.45, 1.0, 0.55));
  vec3 fill = normalize(vec3(0.6, 0.5, -0.7));
  float diffuse = max(dot(n, key), 0.0);
  float back = max(dot(n, fill), 0.0);
  vec3 toEye = normalize(eye - vWorld);
  float spec = pow(max(dot(n, normalize(key + toEye)), 0.0), 36.0);
  gl_FragColor = vec4(base * (0.26 + 0.70 * diffuse + 0.22 * back) + vec3(0.30) * spec, 1.0);
})";

const QVector3D kLight(0.86f, 0.71f, 0.49f), kDark(0.50f, 0.31f, 0.17f), kFrame(0.30f, 0.17f, 0.08f);
const QVector3D kWhite(0.93f, 0.87f, 0.74f), kBlack(0.17f, 0.13f, 0.11f);
const QVector3D kMoveTint(0.95f, 0.85f, 0.25f), kTrailTint(0.30f, 0.55f, 0.95f), kPickTint(0.35f, 0.85f, 0.40f);

}  // namespace

BoardView3D::BoardView3D(QWidget* parent) : QOpenGLWidget(parent) {
  setMinimumSize(480, 400);
  for (int kind = kPawn; kind <= kBishop; ++kind) {
    shapes_[kind] = PieceMesh(kind);
    bounds_[kind] = BoundsOf(shapes_[kind]);
  }
  frameTimer_.setInterval(16);
  connect(&frameTimer_, &QTimer::timeout, this, &BoardView3D::Tick);
  connect(this, &QOpenGLWidget::frameSwapped, this, &BoardView3D::OnFrameSwapped);
}

BoardView3D::~BoardView3D() {
  makeCurrent();
  square_.buffer.destroy();
  frame_.buffer.destroy();
  for (auto& [kind, mesh] : pieces_) mesh.buffer.destroy();
  shader_.reset();
  doneCurrent();
}

void BoardView3D::ShowBoard(const BoardState& board) {
  board_ = board;
  sinceBoard_.start();
  boardDrawn_ = false;
  settled_ = settledPending_ = false;
  selected_ = -1;
  slides_.clear();
  if (board.redraw == 0 && board.from >= 0 && board.to >= 0 && board.squares[board.to] != 0) {
    slides_[board.to] = board.from;
    // Castling: the rook comes along from its corner.
    const int rank = board.to / 8 * 8;
    if (board.kind == kCastleKingSide) slides_[rank + 5] = rank + 7;
    if (board.kind == kCastleQueenSide) slides_[rank + 3] = rank;
  }
  animating_ = !slides_.empty();
  if (animating_) {
    animationFrames_ = 0;
    animationClock_.start();
    frameTimer_.start();
  }
  update();
  if (!animating_) emit AnimationFinished();
}

void BoardView3D::Flip() {
  yaw_ = std::fmod(yaw_ + 180.f, 360.f);
  update();
}

void BoardView3D::Tick() {
  if (animating_ && animationClock_.elapsed() >= kAnimationMs) {
    animating_ = false;
    frameTimer_.stop();
    animationMs_ = static_cast<int>(animationClock_.elapsed());
    update();
    if (qEnvironmentVariableIsSet("ZF_VIEWER_FPS"))
      std::fprintf(stderr, "divuvu-3d-i: %d frames in %d ms of animation\n", animationFrames_, animationMs_);
    emit AnimationFinished();
    return;
  }
  update();
}

void BoardView3D::initializeGL() {
  initializeOpenGLFunctions();
  shader_ = std::make_unique<QOpenGLShaderProgram>();
  shader_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
  shader_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
  shader_->bindAttributeLocation("position", 0);
  shader_->bindAttributeLocation("normal", 1);
  if (!shader_->link()) qWarning("divuvu-3d-i: %s", qPrintable(shader_->log()));
  Upload(square_, Box(1.f, 0.04f, 1.f));
  Upload(frame_, Box(9.0f, 0.36f, 9.0f));
  for (auto& [kind, mesh] : shapes_) Upload(pieces_[kind], mesh);
}

void BoardView3D::Upload(GpuMesh& gpu, const Mesh& mesh) {
  gpu.buffer.create();
  gpu.buffer.bind();
  gpu.buffer.allocate(mesh.vertices.data(), static_cast<int>(mesh.vertices.size() * sizeof(float)));
  gpu.buffer.release();
  gpu.count = mesh.Count();
}

void BoardView3D::resizeGL(int, int) {}

QMatrix4x4 BoardView3D::Projection() const {
  QMatrix4x4 p;
  p.perspective(38.f, static_cast<float>(width()) / std::max(1, height()), 0.5f, 100.f);
  return p;
}

QMatrix4x4 BoardView3D::View() const {
  const float yaw = yaw_ * kPi / 180, pitch = pitch_ * kPi / 180;
  const QVector3D eye(distance_ * std::cos(pitch) * std::sin(yaw), distance_ * std::sin(pitch),
                      distance_ * std::cos(pitch) * std::cos(yaw));
  QMatrix4x4 v;
  v.lookAt(eye, QVector3D(0, 0, 0), QVector3D(0, 1, 0));
  return v;
}

// White's first rank lies towards +z, the a-file towards -x.
QVector3D BoardView3D::SquareCentre(int square) {
  return QVector3D(square % 8 - 3.5f, 0.f, 3.5f - square / 8);
}

QVector3D BoardView3D::SquareTint(int square) const {
  const bool dark = (square % 8 + square / 8) % 2 == 0;
  QVector3D colour = dark ? kDark : kLight;
  if (square == selected_) return colour * 0.45f + kPickTint * 0.55f;
  if (square == board_.from || square == board_.to)
    return colour * 0.55f + (board_.redraw == 2 ? kTrailTint : kMoveTint) * 0.45f;
  return colour;
}

void BoardView3D::Draw(GpuMesh& gpu, const QMatrix4x4& model, QVector3D colour, float grain, float grainAngle) {
  shader_->setUniformValue("mvp", Projection() * View() * model);
  shader_->setUniformValue("model", model);
  shader_->setUniformValue("colour", colour);
  shader_->setUniformValue("grain", grain);
  shader_->setUniformValue("grainAngle", grainAngle);
  gpu.buffer.bind();
  shader_->enableAttributeArray(0);
  shader_->enableAttributeArray(1);
  shader_->setAttributeBuffer(0, GL_FLOAT, 0, 3, 6 * sizeof(float));
  shader_->setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 3, 6 * sizeof(float));
  glDrawArrays(GL_TRIANGLES, 0, gpu.count);
  gpu.buffer.release();
}

void BoardView3D::DrawBoard() {
  QMatrix4x4 frame;
  frame.translate(0, -0.2f, 0);
  Draw(frame_, frame, kFrame, 1.f, 0.3f);
  for (int square = 0; square < 64; ++square) {
    QMatrix4x4 model;
    model.translate(SquareCentre(square) + QVector3D(0, -0.02f, 0));
    // Each square cut from the plank its own way, so the grain does not run across the board.
    const float angle = (square * 37 % 11) * 0.29f + ((square % 8 + square / 8) % 2) * 1.57f;
    Draw(square_, model, SquareTint(square), 1.f, angle);
  }
}

QMatrix4x4 BoardView3D::PieceModel(int square) const {
  const int code = board_.squares[square];
  QVector3D at = SquareCentre(square);
  if (auto slide = slides_.find(square); animating_ && slide != slides_.end()) {
    const float t = std::min(1.f, animationClock_.elapsed() / float(kAnimationMs));
    const float eased = t * t * (3 - 2 * t);
    at = SquareCentre(slide->second) * (1 - eased) + SquareCentre(square) * eased;
    at.setY(std::sin(eased * kPi) * (std::abs(code) == kKnight ? 0.6f : 0.2f));
  }
  QMatrix4x4 model;
  model.translate(at);
  // Towards the other side, a little turned so that a knight shows its head, not its back.
  model.rotate(code > 0 ? 60.f : -120.f, 0, 1, 0);
  return model;
}

void BoardView3D::DrawPieces() {
  for (int square = 0; square < 64; ++square) {
    const int code = board_.squares[square];
    if (code == 0) continue;
    Draw(pieces_[std::abs(code)], PieceModel(square), code > 0 ? kWhite : kBlack, 0.f, 0.f);
  }
}

QPointF BoardView3D::ToWidget(QVector3D point) const {
  const QVector3D ndc = (Projection() * View()).map(point);
  return QPointF((ndc.x() + 1) * width() / 2, (1 - ndc.y()) * height() / 2);
}

QPointF BoardView3D::PointOf(int square) const {
  // The centre, unless a taller piece in front covers it: then another point of the square.
  const QPointF centre = ToWidget(SquareCentre(square));
  if (SquareAt(centre) == square) return centre;
  for (float dz : {0.3f, 0.15f, -0.15f, -0.3f, 0.4f})
    for (float dx : {0.f, -0.3f, 0.3f}) {
      const QPointF at = ToWidget(SquareCentre(square) + QVector3D(dx, 0, dz));
      if (SquareAt(at) == square) return at;
    }
  return centre;
}

void BoardView3D::DrawLabels() {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(15);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(240, 225, 200));
  // Letters and digits on the two edges nearest the eye only: the far ones would sit on pieces.
  const float yaw = yaw_ * kPi / 180;
  const float fileSide = std::cos(yaw) >= 0 ? 4.25f : -4.25f, rankSide = std::sin(yaw) >= 0 ? 4.25f : -4.25f;
  for (int i = 0; i < 8; ++i) {
    const QPointF file = ToWidget(QVector3D(i - 3.5f, 0.f, fileSide));
    const QPointF rank = ToWidget(QVector3D(rankSide, 0.f, 3.5f - i));
    painter.drawText(QRectF(file.x() - 10, file.y() - 10, 20, 20), Qt::AlignCenter, QString(QChar('a' + i)));
    painter.drawText(QRectF(rank.x() - 10, rank.y() - 10, 20, 20), Qt::AlignCenter, QString(QChar('1' + i)));
  }
}

void BoardView3D::paintGL() {
  glClearColor(0.16f, 0.18f, 0.21f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const float yaw = yaw_ * kPi / 180, pitch = pitch_ * kPi / 180;
  shader_->bind();
  shader_->setUniformValue("eye", QVector3D(distance_ * std::cos(pitch) * std::sin(yaw), distance_ * std::sin(pitch),
                                            distance_ * std::cos(pitch) * std::cos(yaw)));
  DrawBoard();
  DrawPieces();
  shader_->release();
  glDisable(GL_DEPTH_TEST);
  DrawLabels();
  if (animating_) ++animationFrames_;
  if (!boardDrawn_) shownPending_ = true;
  boardDrawn_ = true;
  if (!animating_ && !settled_) settledPending_ = true;
}

void BoardView3D::OnFrameSwapped() {
  const bool timed = sinceBoard_.isValid() && qEnvironmentVariableIsSet("ZF_VIEWER_FPS");
  if (settledPending_) {
    settledPending_ = false;
    settled_ = true;
    if (timed) std::fprintf(stderr, "divuvu-3d-i: board settled on screen %.2f ms after it came\n", sinceBoard_.nsecsElapsed() / 1e6);
  }
  if (!shownPending_) return;
  shownPending_ = false;
  if (timed) std::fprintf(stderr, "divuvu-3d-i: board on screen %.2f ms after it came\n", sinceBoard_.nsecsElapsed() / 1e6);
  emit BoardShown(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count());
}

int BoardView3D::SquareAt(QPointF point) const {
  const QMatrix4x4 inverse = (Projection() * View()).inverted();
  const float x = 2 * point.x() / width() - 1, y = 1 - 2 * point.y() / height();
  const QVector3D nearPoint = inverse.map(QVector3D(x, y, -1)), farPoint = inverse.map(QVector3D(x, y, 1));
  // The pieces first: the nearest one the ray meets, each tried in its own frame.
  int picked = -1;
  float nearest = 0;
  for (int square = 0; square < 64; ++square) {
    const int code = board_.squares[square];
    if (code == 0) continue;
    const QMatrix4x4 toPiece = PieceModel(square).inverted();
    const QVector3D o = toPiece.map(nearPoint), d = toPiece.map(farPoint) - o;
    const Vec3 origin{o.x(), o.y(), o.z()}, direction{d.x(), d.y(), d.z()};
    if (!RayMeets(bounds_.at(std::abs(code)), origin, direction)) continue;
    if (const auto t = RayHit(shapes_.at(std::abs(code)), origin, direction);
        t && (picked < 0 || *t < nearest))
      picked = square, nearest = *t;
  }
  if (picked >= 0) return picked;
  const float dy = farPoint.y() - nearPoint.y();
  if (std::abs(dy) < 1e-6f) return -1;
  const QVector3D hit = nearPoint + (farPoint - nearPoint) * (-nearPoint.y() / dy);
  const int file = static_cast<int>(std::floor(hit.x() + 4)), rank = static_cast<int>(std::floor(4 - hit.z()));
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
  return rank * 8 + file;
}

void BoardView3D::mousePressEvent(QMouseEvent* event) {
  pressAt_ = lastAt_ = event->position();
  dragged_ = false;
}

void BoardView3D::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPointF delta = event->position() - lastAt_;
  lastAt_ = event->position();
  if ((event->position() - pressAt_).manhattanLength() > 6) dragged_ = true;
  if (!dragged_) return;
  yaw_ = std::fmod(yaw_ - static_cast<float>(delta.x()) * 0.4f + 360.f, 360.f);
  pitch_ = std::clamp(pitch_ + static_cast<float>(delta.y()) * 0.3f, 12.f, 88.f);
  update();
}

void BoardView3D::mouseReleaseEvent(QMouseEvent* event) {
  if (dragged_ || event->button() != Qt::LeftButton) return;
  const int square = SquareAt(event->position());
  if (square < 0) return;
  selected_ = square;
  update();
  emit SquareClicked(square);
}

void BoardView3D::wheelEvent(QWheelEvent* event) {
  distance_ = std::clamp(distance_ * std::pow(0.9f, event->angleDelta().y() / 120.f), 6.f, 30.f);
  update();
}

}  // namespace zf::viewer
