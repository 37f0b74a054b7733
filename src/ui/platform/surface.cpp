// The drawing surface: a QImage back buffer, sprites with one transparent colour, and Flip.
#include "ui/platform/platform.h"

#include "ui/platform/widgets.h"

#include <QCoreApplication>
#include <QPainter>

namespace zf::ui {

namespace {

constexpr QRgb kTransparentColour = 0x808080;  // RGB 128,128,128
constexpr auto kFramePeriod = std::chrono::microseconds(16667);

// The transparent colour becomes alpha 0 (premultiplied, so scaling blends toward nothing, not grey).
QImage KeyOut(const QImage& opaque) {
  QImage keyed = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0xFFFFFF) == kTransparentColour) line[x] = 0;
  }
  return keyed;
}

}  // namespace


void ScreenView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, *Shown);
}

bool Platform::OpenScreen(int window, int x, int y, int w, int h) {
  CloseScreen();
  QWidget* client = ClientArea(window);
  if (!client || w <= 0 || h <= 0) return false;
  Back = QImage(w, h, QImage::Format_RGB32);
  // Until the first drawing is flipped, the screen is the window's own colour, not a black hole.
  Back.fill(client->palette().color(client->backgroundRole()));
  Front = Back.copy();
  auto* view = new ScreenView(&Front, client);
  view->setGeometry(x, y, w, h);
  view->lower();  // gadgets stay above the board
  view->show();
  ScreenWidget = view;
  ForgetAccessible(view);
  return true;
}

void Platform::CloseScreen() {
  delete ScreenWidget.data();
  ScreenWidget = nullptr;
  Back = QImage();
  Front = QImage();
}

bool Platform::ScreenOpen() const { return !ScreenWidget.isNull(); }
QWidget* Platform::Screen() const { return ScreenWidget.data(); }
QSize Platform::ScreenSize() const { return Back.size(); }
const QImage& Platform::BackBuffer() const { return Back; }
const QImage& Platform::ShownFrame() const { return Front; }

void Platform::ClearScreen(Rgb colour) {
  if (!Back.isNull()) Back.fill(QColor(colour.R, colour.G, colour.B));
}

void Platform::CreateSprite(int sprite, const QImage& image) {
  auto s = std::make_unique<Sprite>();
  s->Opaque = image.convertToFormat(QImage::Format_RGB32);
  Sprites[sprite] = std::move(s);
}

void Platform::CaptureSprite(int sprite, int x, int y, int w, int h) {
  if (Back.isNull()) return;
  QRect area = QRect(x, y, w, h) & Back.rect();
  auto s = std::make_unique<Sprite>();
  s->Opaque = Back.copy(area);
  Sprites[sprite] = std::move(s);
}

bool Platform::SpriteExists(int sprite) const { return Sprites.count(sprite) != 0; }

QSize Platform::SpriteSize(int sprite) const {
  auto it = Sprites.find(sprite);
  return it == Sprites.end() ? QSize() : it->second->Opaque.size();
}

void Platform::FreeSprite(int sprite) { Sprites.erase(sprite); }

const QImage& Platform::Keyed(Sprite& sprite) {
  // Made on first transparent use only: a snapshot drawn opaque never pays for it.
  if (!sprite.KeyedMade) {
    sprite.KeyedImage = KeyOut(sprite.Opaque);
    sprite.KeyedMade = true;
  }
  return sprite.KeyedImage;
}

void Platform::DrawSprite(int sprite, int x, int y) {
  auto it = Sprites.find(sprite);
  if (it == Sprites.end() || Back.isNull()) return;
  QPainter painter(&Back);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(x, y, it->second->Opaque);
}

void Platform::DrawTransparentSprite(int sprite, int x, int y) {
  auto it = Sprites.find(sprite);
  if (it == Sprites.end() || Back.isNull()) return;
  QPainter painter(&Back);
  painter.drawImage(x, y, Keyed(*it->second));
}

void Platform::ZoomSprite(int sprite, int w, int h) {
  auto it = Sprites.find(sprite);
  if (it != Sprites.end()) it->second->Zoom = QSize(w, h);
}

void Platform::DrawScaledSprite(int sprite, int x, int y) {
  auto it = Sprites.find(sprite);
  if (it == Sprites.end() || Back.isNull()) return;
  Sprite& s = *it->second;
  if (!s.Zoom.isValid() || s.Zoom == s.Opaque.size()) {
    DrawTransparentSprite(sprite, x, y);
    return;
  }
  // Smooth scaling costs milliseconds: once per size, not per frame.
  if (s.Scaled.size() != s.Zoom)
    s.Scaled = Keyed(s).scaled(s.Zoom, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&Back);
  painter.drawImage(x, y, s.Scaled);
}

void Platform::DrawSpritePart(int sprite, int x, int y, int w, int h) {
  auto it = Sprites.find(sprite);
  if (it == Sprites.end() || Back.isNull()) return;
  QPainter painter(&Back);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(x, y), it->second->Opaque, QRect(x, y, w, h));
}

void Platform::FillBox(int x, int y, int w, int h, Rgb colour, int alpha) {
  if (Back.isNull()) return;
  QPainter painter(&Back);
  painter.fillRect(QRect(x, y, w, h), QColor(colour.R, colour.G, colour.B, alpha));
}

void Platform::FillDisc(int centreX, int centreY, int radius, Rgb colour, int alpha) {
  if (Back.isNull()) return;
  QPainter painter(&Back);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(colour.R, colour.G, colour.B, alpha));
  painter.drawEllipse(QPoint(centreX, centreY), radius, radius);
}

void Platform::Flip() {
  using namespace std::chrono;
  auto next = LastFlip + duration_cast<steady_clock::duration>(kFramePeriod);
  // Wait for the display's next frame; Qt's events keep flowing, ours stay queued. Frames are
  // counted from the planned times, so waking a little late does not slow the pace; a late
  // caller starts afresh, and its window still gets one round of events per frame.
  if (steady_clock::now() < next) {
    ProcessUntil(next, false);
    LastFlip = next;
  } else {
    QCoreApplication::processEvents();
    LastFlip = steady_clock::now();
  }
  Front = Back.copy();
  if (Frames++ == 0) FirstFrame = steady_clock::now();
  if (ScreenWidget) ScreenWidget->update();
  if (FlipListener) FlipListener();
}

}  // namespace zf::ui
