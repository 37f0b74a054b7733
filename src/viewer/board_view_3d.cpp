#include "viewer/board_view_3d.h"

#include "viewer/board_marks.h"
#include "viewer/view_shaders.h"
#include "viewer/wood_grain.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace zf::viewer {
namespace {

constexpr int kAnimationMs = 420;
constexpr int kRefusedMs = 1600;  // how long the refused sign stays, fading at the end
constexpr int kCastleKingSide = 2, kCastleQueenSide = 3;  // move kinds as the program numbers them
constexpr float kPi = 3.14159265f;
constexpr float kWhiteTurn = 25.f, kBlackTurn = 205.f;  // the pieces' turn about their axis, degrees
constexpr float kShadowReach = 4.6f;  // the still pieces' shadow map covers the board and its frame
constexpr float kFootReach = 1.6f;    // a piece's own shadow map covers this much around its foot

const QVector3D kKeyLight = QVector3D(-0.75f, 1.0f, 0.40f).normalized();
const QVector3D kLight(0.87f, 0.72f, 0.50f), kDark(0.46f, 0.28f, 0.15f), kFrame(0.30f, 0.17f, 0.09f);
const QVector3D kWhite(0.93f, 0.85f, 0.69f), kBlack(0.15f, 0.115f, 0.095f);
const QVector3D kMoveTint(0.98f, 0.80f, 0.28f), kTrailTint(0.30f, 0.55f, 0.95f), kPickTint(0.30f, 0.88f, 0.36f);
const QVector3D kCheckTint(0.95f, 0.10f, 0.06f);

// Per quality step: multisampling samples, shadow passes (their spread makes the softness, none
// at the lowest step) and the shadow maps' size.
struct QualityStep {
  int samples, shadowPasses, shadowSize;
};
constexpr QualityStep kSteps[] = {{0, 0, 64}, {0, 4, 256}, {2, 8, 512}, {4, 12, 512}};

// A number from the square, the same each time, so each square keeps its own piece of plank.
float Scatter(int square, int salt) { return static_cast<float>((square * 73 + salt * 151) % 97) / 97.f; }

}  // namespace

BoardView3D::BoardView3D(QWidget* parent) : QOpenGLWidget(parent) {
  setMinimumSize(480, 400);
  for (int kind = kPawn; kind <= kBishop; ++kind) {
    shapes_[kind] = PieceMesh(kind);
    bounds_[kind] = BoundsOf(shapes_[kind]);
  }
  if (const QStringList camera = qEnvironmentVariable("ZF_VIEWER_CAMERA").split(','); camera.size() == 3) {
    // For pictures from another angle: yaw, pitch and distance.
    yaw_ = camera[0].toFloat(), pitch_ = std::clamp(camera[1].toFloat(), 12.f, 88.f);
    distance_ = std::clamp(camera[2].toFloat(), 3.f, 30.f);
  }
  if (qEnvironmentVariableIsSet("ZF_VIEWER_QUALITY")) {
    quality_ = std::clamp(qEnvironmentVariableIntValue("ZF_VIEWER_QUALITY"), 0, kTopQuality);
    steps_.Set(quality_);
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
  for (auto& [kind, mesh] : shadowCasters_) mesh.buffer.destroy();
  footprint_.buffer.destroy();
  shader_.reset();
  shadowShader_.reset();
  footprintShader_.reset();
  wood_.reset();
  scene_.reset();
  still_.reset();
  half_.reset();
  fine_.reset();
  stillShadows_.reset();
  footprints_.clear();
  doneCurrent();
}

void BoardView3D::ShowBoard(const BoardState& board) {
  board_ = board;
  inCheck_ = KingsInCheck(board.squares);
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
  shadowsStale_ = true;
  if (animating_) {
    animationFrames_ = 0;
    animationClock_.start();
    frameTimer_.start();
  }
  Restage();
  if (!animating_) emit AnimationFinished();
}

void BoardView3D::Flip() {
  yaw_ = std::fmod(yaw_ + 180.f, 360.f);
  Restage();
}

void BoardView3D::SetSelected(int square) {
  if (square == selected_) return;
  selected_ = square;
  Restage();
}

void BoardView3D::ShowRefused(int square) {
  refused_ = square;
  refusedClock_.start();
  frameTimer_.start();
  Restage();
}

void BoardView3D::Restage() {
  sceneStale_ = true;
  update();
}

bool BoardView3D::FadingSign() const { return refused_ >= 0 && refusedClock_.elapsed() < kRefusedMs; }

void BoardView3D::SetQuality(int quality) {
  quality = std::clamp(quality, 0, kTopQuality);
  if (quality == quality_) return;
  quality_ = quality;
  steps_.Set(quality);
  targetsStale_ = true;
  if (qEnvironmentVariableIsSet("ZF_VIEWER_FPS")) std::fprintf(stderr, "divuvu-3d-i: quality %d\n", quality_);
  Restage();
}

void BoardView3D::Tick() {
  if (animating_ && animationClock_.elapsed() >= kAnimationMs) {
    animating_ = false;
    shadowsStale_ = sceneStale_ = true;  // the arrived piece joins the still ones
    animationMs_ = static_cast<int>(animationClock_.elapsed());
    if (qEnvironmentVariableIsSet("ZF_VIEWER_FPS"))
      std::fprintf(stderr, "divuvu-3d-i: %d frames in %d ms of animation\n", animationFrames_, animationMs_);
    emit AnimationFinished();
  }
  if (!animating_ && !FadingSign()) {
    frameTimer_.stop();
    if (refused_ >= 0) sceneStale_ = true;  // its square's mark goes with the sign
    refused_ = -1;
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
  shadowShader_ = std::make_unique<QOpenGLShaderProgram>();
  shadowShader_->addShaderFromSourceCode(QOpenGLShader::Vertex, kShadowVertexShader);
  shadowShader_->addShaderFromSourceCode(QOpenGLShader::Fragment, kShadowFragmentShader);
  shadowShader_->bindAttributeLocation("position", 0);
  if (!shadowShader_->link()) qWarning("divuvu-3d-i: %s", qPrintable(shadowShader_->log()));
  footprintShader_ = std::make_unique<QOpenGLShaderProgram>();
  footprintShader_->addShaderFromSourceCode(QOpenGLShader::Vertex, kFootprintVertexShader);
  footprintShader_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFootprintFragmentShader);
  footprintShader_->bindAttributeLocation("position", 0);
  if (!footprintShader_->link()) qWarning("divuvu-3d-i: %s", qPrintable(footprintShader_->log()));

  constexpr int kWoodSize = 256;
  const std::vector<unsigned char> grain = WoodGrain(kWoodSize);
  QImage picture(grain.data(), kWoodSize, kWoodSize, kWoodSize, QImage::Format_Grayscale8);
  wood_ = std::make_unique<QOpenGLTexture>(picture.convertToFormat(QImage::Format_RGBA8888));
  wood_->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
  wood_->setWrapMode(QOpenGLTexture::Repeat);

  Upload(square_, BoxMesh(1.f, 0.04f, 1.f));
  Upload(frame_, BoxMesh(9.0f, 0.36f, 9.0f));
  Upload(footprint_, BoxMesh(2 * kFootReach, 0.f, 2 * kFootReach));
  for (auto& [kind, mesh] : shapes_) {
    Upload(pieces_[kind], mesh);
    Upload(shadowCasters_[kind], PieceMesh(kind, 12));
  }
  targetsStale_ = true;
}

void BoardView3D::Upload(GpuMesh& gpu, const Mesh& mesh) {
  gpu.buffer.create();
  gpu.buffer.bind();
  gpu.buffer.allocate(mesh.vertices.data(), static_cast<int>(mesh.vertices.size() * sizeof(float)));
  gpu.buffer.release();
  gpu.count = mesh.Count();
}

void BoardView3D::resizeGL(int, int) { targetsStale_ = sceneStale_ = true; }

void BoardView3D::PrepareTargets() {
  if (!targetsStale_) return;
  targetsStale_ = false;
  shadowsStale_ = sceneStale_ = true;
  const QualityStep step = kSteps[quality_];
  // The still scene is kept in one target and copied, depth too, into the other for each frame
  // of a slide or a turn; the settled view is drawn multisampled and resolved into the second.
  const QSize size = this->size() * devicePixelRatioF();
  QOpenGLFramebufferObjectFormat sceneFormat;
  sceneFormat.setAttachment(QOpenGLFramebufferObject::Depth);
  scene_ = std::make_unique<QOpenGLFramebufferObject>(size, sceneFormat);
  still_ = std::make_unique<QOpenGLFramebufferObject>(size, sceneFormat);
  half_ = std::make_unique<QOpenGLFramebufferObject>(size / 2, sceneFormat);
  fine_.reset();
  if (step.samples > 0) {
    sceneFormat.setSamples(step.samples);
    fine_ = std::make_unique<QOpenGLFramebufferObject>(size, sceneFormat);
    if (!fine_->isValid()) fine_.reset();  // no multisampling here: the plain drawing does
  }
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  auto smooth = [this](QOpenGLFramebufferObject& map) {
    glBindTexture(GL_TEXTURE_2D, map.texture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
  };
  stillShadows_ = std::make_unique<QOpenGLFramebufferObject>(step.shadowSize, step.shadowSize);
  smooth(*stillShadows_);
  footprints_.clear();
  for (int kind = kPawn; kind <= kBishop; ++kind)
    for (int code : {kind, -kind}) {
      auto map = std::make_unique<QOpenGLFramebufferObject>(step.shadowSize / 4, step.shadowSize / 4, format);
      smooth(*map);
      QMatrix4x4 turned;
      turned.rotate(code > 0 ? kWhiteTurn : kBlackTurn, 0, 1, 0);
      BakeShadows(*map, {{&shadowCasters_[kind], turned}}, kFootReach);
      footprints_[code] = std::move(map);
    }
}

// Soft shadows from a light of some size: the pieces are flattened onto the board along several
// directions around the key light, each pass adding its share where it covers. The stencil keeps
// one pass from counting a point twice where a piece's faces overlap.
void BoardView3D::BakeShadows(QOpenGLFramebufferObject& target, const std::vector<Caster>& casters, float reach) {
  const int passes = kSteps[quality_].shadowPasses;
  target.bind();
  glViewport(0, 0, target.width(), target.height());
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  shadowShader_->bind();
  shadowShader_->setUniformValue("weight", 1.f / std::max(1, passes));
  const QVector3D across = QVector3D::crossProduct(kKeyLight, QVector3D(0, 0, 1)).normalized();
  const QVector3D up = QVector3D::crossProduct(across, kKeyLight).normalized();
  for (int pass = 0; pass < passes; ++pass) {
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    // Spread over a disc (a sunflower pattern), so that few passes still cover it evenly.
    const float radius = passes == 1 ? 0.f : 0.17f * std::sqrt((pass + 0.5f) / passes), angle = pass * 2.39996f;
    const QVector3D light = (kKeyLight + across * radius * std::cos(angle) + up * radius * std::sin(angle)).normalized();
    const float r = 1.f / reach;
    const QMatrix4x4 flatten(r, -light.x() / light.y() * r, 0, 0,
                             0, -light.z() / light.y() * r, r, 0,
                             0, 0, 0, 0,
                             0, 0, 0, 1);
    for (const Caster& caster : casters) {
      shadowShader_->setUniformValue("mvp", flatten * caster.model);
      caster.mesh->buffer.bind();
      shadowShader_->enableAttributeArray(0);
      shadowShader_->setAttributeBuffer(0, GL_FLOAT, 0, 3, 6 * sizeof(float));
      glDrawArrays(GL_TRIANGLES, 0, caster.mesh->count);
      caster.mesh->buffer.release();
    }
  }
  shadowShader_->release();
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
}

// The still pieces' shadows: each piece's own, stamped where it stands; where two overlap, the
// darker one, as under one light.
// One piece's soft footprint through the bound footprint shader.
void BoardView3D::DrawFootprint(const QMatrix4x4& mvp, int code) {
  footprintShader_->setUniformValue("mvp", mvp);
  glBindTexture(GL_TEXTURE_2D, footprints_.at(code)->texture());
  footprint_.buffer.bind();
  footprintShader_->enableAttributeArray(0);
  footprintShader_->setAttributeBuffer(0, GL_FLOAT, 0, 3, 6 * sizeof(float));
  glDrawArrays(GL_TRIANGLES, 0, footprint_.count);
  footprint_.buffer.release();
}

void BoardView3D::StampShadows() {
  stillShadows_->bind();
  glViewport(0, 0, stillShadows_->width(), stillShadows_->height());
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  if (kSteps[quality_].shadowPasses == 0) return;
  glEnable(GL_BLEND);
  glBlendEquation(GL_MAX);
  glBlendFunc(GL_ONE, GL_ONE);
  footprintShader_->bind();
  footprintShader_->setUniformValue("footprint", 0);
  footprintShader_->setUniformValue("reach", kFootReach);
  footprintShader_->setUniformValue("ink", QVector4D(1, 1, 1, 1));
  const float r = 1.f / kShadowReach;
  const QMatrix4x4 fromAbove(r, 0, 0, 0, 0, 0, r, 0, 0, 0, 0, 0, 0, 0, 0, 1);
  glActiveTexture(GL_TEXTURE0);
  for (int square = 0; square < 64; ++square) {
    const int code = board_.squares[square];
    if (code == 0 || (animating_ && slides_.count(square))) continue;
    QMatrix4x4 at;
    at.translate(SquareCentre(square));
    DrawFootprint(fromAbove * at, code);
  }
  footprintShader_->release();
  glBlendEquation(GL_FUNC_ADD);
  glDisable(GL_BLEND);
}

QMatrix4x4 BoardView3D::Projection() const {
  QMatrix4x4 p;
  p.perspective(38.f, static_cast<float>(width()) / std::max(1, height()), 0.5f, 100.f);
  return p;
}

QVector3D BoardView3D::Eye() const {
  const float yaw = yaw_ * kPi / 180, pitch = pitch_ * kPi / 180;
  return QVector3D(distance_ * std::cos(pitch) * std::sin(yaw), distance_ * std::sin(pitch),
                   distance_ * std::cos(pitch) * std::cos(yaw));
}

QMatrix4x4 BoardView3D::View() const {
  QMatrix4x4 v;
  v.lookAt(Eye(), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
  return v;
}

// White's first rank lies towards +z, the a-file towards -x.
QVector3D BoardView3D::SquareCentre(int square) {
  return QVector3D(square % 8 - 3.5f, 0.f, 3.5f - square / 8);
}

void BoardView3D::Draw(GpuMesh& gpu, const QMatrix4x4& model, const Look& look) {
  shader_->setUniformValue("mvp", Projection() * View() * model);
  shader_->setUniformValue("model", model);
  shader_->setUniformValue("colour", look.colour);
  shader_->setUniformValue("grain", look.grain);
  shader_->setUniformValue("grainAngle", look.grainAngle);
  shader_->setUniformValue("grainScale", look.grainScale);
  shader_->setUniformValue("grainOffset", look.grainOffset);
  shader_->setUniformValue("shadowed", look.shadowed ? 1.f : 0.f);
  shader_->setUniformValue("shine", look.shine);
  shader_->setUniformValue("mark", look.mark);
  shader_->setUniformValue("markStrength", look.markStrength);
  shader_->setUniformValue("glow", look.glow);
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
  // Without shadows at the lowest step the shader need not look them up.
  const bool shadowed = kSteps[quality_].shadowPasses > 0;
  for (int square = 0; square < 64; ++square) {
    QMatrix4x4 model;
    model.translate(SquareCentre(square) + QVector3D(0, -0.02f, 0));
    const bool dark = (square % 8 + square / 8) % 2 == 0;
    Look look;
    look.colour = dark ? kDark : kLight;
    look.shadowed = shadowed;
    look.shine = 0.10f;
    // Each square cut from its own part of the plank; the dark ones laid across the light ones.
    look.grain = dark ? 0.8f : 0.55f;
    look.grainScale = 0.33f;
    look.grainAngle = (dark ? kPi / 2 : 0.f) + (Scatter(square, 1) - 0.5f) * 0.12f;
    look.grainOffset = QVector2D(Scatter(square, 2), Scatter(square, 3));
    auto marked = [&](QVector3D tint, float strength) { look.mark = tint, look.markStrength = strength; };
    if (square == board_.from || square == board_.to) marked(board_.redraw == 2 ? kTrailTint : kMoveTint, 0.6f);
    if (std::find(inCheck_.begin(), inCheck_.end(), square) != inCheck_.end()) marked(kCheckTint, 0.9f);
    if (square == selected_) marked(kPickTint, 0.8f);
    if (square == refused_ && FadingSign()) marked(kCheckTint, 0.85f);
    Draw(square_, model, look);
  }
  // Last, so that the squares hide its top without it being shaded there first.
  Look wood;
  wood.colour = kFrame, wood.grain = 0.9f, wood.grainScale = 0.16f, wood.shadowed = shadowed, wood.shine = 0.12f;
  Draw(frame_, frame, wood);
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
  // Towards the other side, turned so that from either side a knight shows its profile, the
  // king's cross its face and the bishop its cut.
  model.rotate(code > 0 ? kWhiteTurn : kBlackTurn, 0, 1, 0);
  return model;
}

void BoardView3D::DrawPieces(const std::function<bool(int)>& which) {
  for (int square = 0; square < 64; ++square) {
    const int code = board_.squares[square];
    if (code == 0 || !which(square)) continue;
    Look look;
    look.colour = code > 0 ? kWhite : kBlack;
    look.grain = code > 0 ? 0.14f : 0.22f;
    look.grainAngle = kPi / 2;
    look.grainScale = 0.45f;
    look.grainOffset = QVector2D(Scatter(square, 4), Scatter(square, 5));
    look.shine = code > 0 ? 0.30f : 0.42f;
    if (std::find(inCheck_.begin(), inCheck_.end(), square) != inCheck_.end())
      look.glow = QVector3D(0.24f, 0.01f, 0.f);
    Draw(pieces_[std::abs(code)], PieceModel(square), look);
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
  for (float dz : {-0.3f, -0.15f, 0.15f, 0.3f, -0.4f})
    for (float dx : {0.f, -0.3f, 0.3f}) {
      const QPointF at = ToWidget(SquareCentre(square) + QVector3D(dx, 0, dz));
      if (SquareAt(at) == square) return at;
    }
  return centre;
}

void BoardView3D::DrawOverlay() {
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
  if (FadingSign()) {
    // A no-entry sign over the square the refused move went to, fading out at the end.
    const qint64 age = refusedClock_.elapsed();
    const qreal opacity = age < kRefusedMs - 500 ? 1.0 : (kRefusedMs - age) / 500.0;
    const QPointF at = ToWidget(SquareCentre(refused_) + QVector3D(0, 0.55f, 0));
    const qreal radius = std::clamp(height() / 30.0, 14.0, 40.0);
    painter.setOpacity(opacity);
    painter.setPen(QPen(QColor(255, 255, 255), radius * 0.14));
    painter.setBrush(QColor(205, 30, 25));
    painter.drawEllipse(at, radius, radius);
    const qreal arm = radius * 0.45;
    painter.setPen(QPen(QColor(255, 255, 255), radius * 0.22, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(at + QPointF(-arm, -arm), at + QPointF(arm, arm));
    painter.drawLine(at + QPointF(-arm, arm), at + QPointF(arm, -arm));
  }
}

void BoardView3D::UseSceneShader() {
  shader_->bind();
  shader_->setUniformValue("eye", Eye());
  shader_->setUniformValue("keyLight", kKeyLight);
  shader_->setUniformValue("wood", 0);
  shader_->setUniformValue("stillShadows", 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, stillShadows_->texture());
  glActiveTexture(GL_TEXTURE0);
  wood_->bind(0);
}

// The board and the pieces that pass, with the still pieces' shadows.
void BoardView3D::DrawScene(QOpenGLFramebufferObject& target, const std::function<bool(int)>& which) {
  if (shadowsStale_) {
    StampShadows();
    shadowsStale_ = false;
  }
  target.bind();
  glViewport(0, 0, target.width(), target.height());
  glClearColor(0.15f, 0.17f, 0.20f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  UseSceneShader();
  // Near things first: what they hide is then not shaded at all.
  DrawPieces(which);
  DrawBoard();
  shader_->release();
  wood_->release(0);
}

void BoardView3D::Copy(QOpenGLFramebufferObject& from, GLuint to, GLbitfield what) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from.handle());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, from.width(), from.height(), 0, 0, from.width(), from.height(), what, GL_NEAREST);
}

// A settled view is drawn once, multisampled, and shown again as it is until something changes.
// While a piece slides or the board turns, frames must come fast: the scene without what slides
// is drawn once without multisampling, and each frame copies it and draws the sliding piece and
// its shadow over it.
void BoardView3D::paintGL() {
  frameClock_.start();
  PrepareTargets();
  fineFrame_ = false;
  if (!animating_ && !dragging_) {
    if (sceneStale_ || !fineDrawn_) {
      DrawScene(fine_ ? *fine_ : *scene_, [](int) { return true; });
      if (fine_) Copy(*fine_, scene_->handle(), GL_COLOR_BUFFER_BIT);
      fineDrawn_ = fineFrame_ = true;
      sceneStale_ = false;
    }
  } else if (dragging_ && !animating_ && quality_ <= 1 && half_) {
    // Turning at the low steps: a quarter of the pixels, stretched; the full view follows when
    // the board is let go.
    if (sceneStale_ || fineDrawn_) {
      DrawScene(*half_, [](int) { return true; });
      glBindFramebuffer(GL_READ_FRAMEBUFFER, half_->handle());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_->handle());
      glBlitFramebuffer(0, 0, half_->width(), half_->height(), 0, 0, scene_->width(), scene_->height(),
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
      fineDrawn_ = sceneStale_ = false;
    }
  } else {
    if (sceneStale_ || fineDrawn_) {
      DrawScene(*still_, [this](int square) { return !(animating_ && slides_.count(square)); });
      fineDrawn_ = sceneStale_ = false;
    }
    Copy(*still_, scene_->handle(), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (animating_) DrawSliding();
  }
  glDisable(GL_DEPTH_TEST);
  Copy(*scene_, defaultFramebufferObject(), GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  DrawOverlay();
  if (animating_) ++animationFrames_;
  if (!boardDrawn_) shownPending_ = true;
  boardDrawn_ = true;
  if (!animating_ && !settled_) settledPending_ = true;
}

void BoardView3D::DrawSliding() {
  const int w = scene_->width(), h = scene_->height();
  const bool shadows = kSteps[quality_].shadowPasses > 0;
  scene_->bind();
  glViewport(0, 0, w, h);
  glEnable(GL_DEPTH_TEST);
  if (shadows) {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    footprintShader_->bind();
    footprintShader_->setUniformValue("footprint", 0);
    footprintShader_->setUniformValue("reach", kFootReach);
    footprintShader_->setUniformValue("ink", QVector4D(0, 0, 0, 0.55f));
    glActiveTexture(GL_TEXTURE0);
    for (const auto& [square, from] : slides_) {
      // Where the piece's foot is now; raised in its hop, its shadow falls further along the light.
      const QVector3D foot = PieceModel(square).map(QVector3D(0, 0, 0));
      QMatrix4x4 model;
      model.translate(foot.x() - kKeyLight.x() / kKeyLight.y() * foot.y(), 0.003f,
                      foot.z() - kKeyLight.z() / kKeyLight.y() * foot.y());
      DrawFootprint(Projection() * View() * model, board_.squares[square]);
    }
    footprintShader_->release();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  UseSceneShader();
  DrawPieces([this](int square) { return slides_.count(square) > 0; });
  shader_->release();
  wood_->release(0);
}

void BoardView3D::OnFrameSwapped() {
  if (frameClock_.isValid()) CountFrame(frameClock_.nsecsElapsed() / 1e6, fineFrame_);
  frameClock_.invalidate();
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

void BoardView3D::CountFrame(double ms, bool fine) {
  if (qEnvironmentVariableIsSet("ZF_VIEWER_QUALITY")) return;  // held for measuring
  if (!steadyClock_.isValid()) steadyClock_.start();
  if (steps_.Frame(ms, fine, steadyClock_.elapsed())) SetQuality(steps_.Level());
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
  if ((event->position() - pressAt_).manhattanLength() > 6) dragged_ = dragging_ = true;
  if (!dragged_) return;
  yaw_ = std::fmod(yaw_ - static_cast<float>(delta.x()) * 0.4f + 360.f, 360.f);
  pitch_ = std::clamp(pitch_ + static_cast<float>(delta.y()) * 0.3f, 12.f, 88.f);
  Restage();
}

void BoardView3D::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    dragging_ = false;
    Restage();  // the turned view, now drawn in full
  }
  if (dragged_ || event->button() != Qt::LeftButton) return;
  const int square = SquareAt(event->position());
  if (square < 0) return;
  selected_ = square;
  Restage();
  emit SquareClicked(square);
}

void BoardView3D::wheelEvent(QWheelEvent* event) {
  distance_ = std::clamp(distance_ * std::pow(0.9f, event->angleDelta().y() / 120.f), 6.f, 30.f);
  Restage();
}

}  // namespace zf::viewer
