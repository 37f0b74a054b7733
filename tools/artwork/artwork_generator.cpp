// Draws the program's pictures into a folder, with the resource list rcc embeds:
//   zf_artwork_generator OUT_DIR --piece-font FILE --letter-font FILE [--contact-sheet FILE]
// Board: maple and walnut squares with a procedural grain on the pale yellow border. Pieces: the
// chess glyphs of the piece font, white ones ivory with a dark outline, black ones near-black with a
// light inner line. Pieces and markers have hard edges on the key grey: the board surface keys that
// grey out, so any blend into it would show as a grey fringe.

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "ui/board/assets.h"

namespace {

namespace A = zf::assets;

const QRgb Key = qRgb(A::KeyGrey, A::KeyGrey, A::KeyGrey);
constexpr int Supersample = 4;
// A piece or marker pixel closer than this to the key grey (largest channel difference) is darkened.
constexpr int KeyClearance = 40;

// ---------------------------------------------------------------- wood

// Value noise on a lattice; a fixed hash keeps every build's pictures identical.
double Lattice(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffffff) / double(0xffffff);
}

double Noise(double x, double y, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  const double fx = smooth(x - x0), fy = smooth(y - y0);
  const double a = Lattice(x0, y0, seed), b = Lattice(x0 + 1, y0, seed);
  const double c = Lattice(x0, y0 + 1, seed), d = Lattice(x0 + 1, y0 + 1, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

double Fractal(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * Noise(x, y, seed + 17 * i);
    total += amplitude;
    x *= 2.03;
    y *= 2.03;
    amplitude *= 0.5;
  }
  return sum / total;
}

struct Wood {
  QColor Base, Late, Fibre;
  double RingsPerSquare;
};

// Pale maple and dark walnut.
const Wood Maple{QColor(236, 210, 163), QColor(206, 168, 112), QColor(222, 190, 138), 5.5};
const Wood Walnut{QColor(128, 86, 54), QColor(82, 50, 30), QColor(104, 68, 42), 4.5};

QColor Mix(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t);
}

// One square's wood: growth rings running along the grain (u), warped by slow noise so they wander
// like a real plank, with fine fibre streaks and a gentle light-to-dark falloff.
QColor WoodAt(const Wood& wood, double u, double v, uint32_t seed) {
  const double warp = Fractal(u * 0.012, v * 0.04, seed, 3) * 1.8;
  const double t = v / A::SquareSize * wood.RingsPerSquare + warp;
  const double ring = std::pow(0.5 + 0.5 * std::sin(2 * M_PI * t), 6.0);
  const double fibre = Fractal(u * 0.03, v * 0.9, seed + 101, 3);
  const double figure = Fractal(u * 0.006, v * 0.02, seed + 202, 2);
  QColor c = Mix(wood.Base, wood.Fibre, (fibre - 0.35) * 1.6);
  c = Mix(c, wood.Late, ring * 0.75);
  const double shade = 0.94 + 0.12 * figure;
  return QColor::fromRgbF(std::min(1.0, c.redF() * shade), std::min(1.0, c.greenF() * shade),
                          std::min(1.0, c.blueF() * shade));
}

// Squares hold their grain along the file; a lit top-left edge and a shaded bottom-right edge let
// each inlay stand apart from its neighbours.
void PaintSquares(QImage& board, bool flipped) {
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      // The wood belongs to the square, so the flipped board shows the same squares turned round.
      const int file = flipped ? 7 - col : col, rank = flipped ? row : 7 - row;
      const bool dark = (file + rank) % 2 == 0;  // a1 is dark
      const Wood& wood = dark ? Walnut : Maple;
      const uint32_t seed = 1000 + 37 * file + 311 * rank;
      for (int y = 0; y < A::SquareSize; ++y) {
        for (int x = 0; x < A::SquareSize; ++x) {
          const int sx = flipped ? A::SquareSize - 1 - x : x, sy = flipped ? A::SquareSize - 1 - y : y;
          QColor c = WoodAt(wood, sy + 97.0 * file, sx + 13.0 * rank, seed);
          const int lx = x, ly = y;
          if (lx == 0 || ly == 0) c = c.lighter(dark ? 122 : 106);
          if (lx == A::SquareSize - 1 || ly == A::SquareSize - 1) c = c.darker(dark ? 125 : 112);
          board.setPixelColor(A::BoardBorder + col * A::SquareSize + x,
                              A::BoardBorder + row * A::SquareSize + y, c);
        }
      }
    }
  }
}

QImage DrawBoard(bool flipped, const QString& letterFamily) {
  QImage board(A::BoardSize, A::BoardSize, QImage::Format_RGB32);
  board.fill(QColor(255, 255, 120));
  PaintSquares(board, flipped);
  QPainter p(&board);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font(letterFamily);
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(92, 58, 24));
  for (int i = 0; i < 8; ++i) {
    const QString file(QChar(flipped ? 'h' - i : 'a' + i));
    const QString rank(QChar(flipped ? '1' + i : '8' - i));
    const int along = A::BoardBorder + i * A::SquareSize;
    p.drawText(QRect(along, A::BoardSize - A::BoardBorder, A::SquareSize, A::BoardBorder),
               Qt::AlignCenter, file);
    p.drawText(QRect(0, along, A::BoardBorder, A::SquareSize), Qt::AlignCenter, rank);
  }
  return board;
}

// ---------------------------------------------------------------- hard edges on the key grey

// Shrinks a supersampled drawing on a transparent background to its final size and keys it: a
// pixel at least half covered takes the drawing's own colour at full strength, any other pixel is
// exactly the key grey.
QImage Keyed(const QImage& big) {
  const QImage src = big.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = src.width() / Supersample, h = src.height() / Supersample;
  QImage out(w, h, QImage::Format_RGB32);
  constexpr int n = Supersample * Supersample;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < Supersample; ++dy) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y * Supersample + dy));
        for (int dx = 0; dx < Supersample; ++dx) {
          const QRgb px = line[x * Supersample + dx];
          r += qRed(px), g += qGreen(px), b += qBlue(px), a += qAlpha(px);
        }
      }
      if (a < 128 * n) {
        out.setPixel(x, y, Key);
        continue;
      }
      // Premultiplied sums divided by the coverage give the colour of the drawn part alone.
      int cr = std::min(255, r * 255 / a), cg = std::min(255, g * 255 / a), cb = std::min(255, b * 255 / a);
      const int distance =
          std::max({std::abs(cr - A::KeyGrey), std::abs(cg - A::KeyGrey), std::abs(cb - A::KeyGrey)});
      if (distance < KeyClearance) {
        // Mid-tones where an outline meets a light fill: darken them into the outline.
        const double f = double(A::KeyGrey - KeyClearance) / std::max({cr, cg, cb, 1});
        cr = int(cr * f), cg = int(cg * f), cb = int(cb * f);
      }
      out.setPixel(x, y, qRgb(cr, cg, cb));
    }
  }
  return out;
}

QImage Canvas(int w, int h) {
  QImage big(w * Supersample, h * Supersample, QImage::Format_ARGB32_Premultiplied);
  big.fill(Qt::transparent);
  return big;
}

// ---------------------------------------------------------------- pieces

enum PieceKind { Pawn, Rook, Knight, Bishop, Queen, King };

struct PieceGlyphs {
  QRawFont Font;
  double Scale = 1;  // font units of the raw font to supersampled pixels
};

QPainterPath GlyphPath(const QRawFont& font, char32_t code) {
  const QList<quint32> ids = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
  if (ids.isEmpty() || ids[0] == 0) {
    std::fprintf(stderr, "piece font lacks U+%04X\n", unsigned(code));
    std::exit(1);
  }
  return font.pathForGlyph(ids[0]);
}

// Offsets from the white king's code point (U+2654: king, queen, rook, bishop, knight, pawn), in
// PieceKind order; the black glyphs follow six later.
constexpr char32_t GlyphOffset[6] = {5, 2, 4, 3, 1, 0};

// The solid glyph is the silhouette, the hollow one its outline and inner lines. TrueType outlines
// fill by the non-zero rule; overlapping contours would punch holes under the even-odd rule.
QPainterPath Silhouette(const QRawFont& font, PieceKind kind) {
  QPainterPath path = GlyphPath(font, 0x265A + GlyphOffset[kind]);
  path.setFillRule(Qt::WindingFill);
  return path;
}
QPainterPath Lines(const QRawFont& font, PieceKind kind) {
  QPainterPath path = GlyphPath(font, 0x2654 + GlyphOffset[kind]);
  path.setFillRule(Qt::WindingFill);
  return path;
}

// One scale for the whole set, so a pawn stays smaller than a king: the tallest glyph just fits,
// with room for the outline. A glyph too wide for the picture at that scale is shrunk alone.
double SetScale(const QRawFont& font) {
  double height = 0;
  for (int k = Pawn; k <= King; ++k) height = std::max(height, Silhouette(font, PieceKind(k)).boundingRect().height());
  return (A::PieceHeight - 2.0) / height * Supersample;
}

QImage DrawPiece(const PieceGlyphs& glyphs, PieceKind kind, bool white) {
  QImage big = Canvas(A::PieceWidth, A::PieceHeight);
  QPainterPath shape = Silhouette(glyphs.Font, kind);
  QPainterPath lines = Lines(glyphs.Font, kind);
  const QRectF box = shape.boundingRect();
  // Centred across, standing on the bottom edge (the board draws pieces low in their squares).
  QTransform place;
  place.translate(A::PieceWidth * Supersample / 2.0, (A::PieceHeight - 1.0) * Supersample);
  const double scale = std::min(glyphs.Scale, (A::PieceWidth - 2.5) * Supersample / box.width());
  place.scale(scale, scale);
  place.translate(-box.center().x(), -box.bottom());
  shape = place.map(shape);
  lines = place.map(lines);
  const QPainterPath inside = shape.subtracted(lines);
  const QRectF r = shape.boundingRect();

  QPainter p(&big);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor outline = white ? QColor(40, 26, 14) : QColor(12, 10, 9);
  // A touch of extra rim so the edge stays dark and crisp after the shrink.
  p.setPen(QPen(outline, 0.8 * Supersample, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(outline);
  p.drawPath(shape);
  p.setPen(Qt::NoPen);

  QLinearGradient light(r.topLeft(), r.bottomRight());
  if (white) {
    light.setColorAt(0, QColor(255, 252, 238));
    light.setColorAt(0.55, QColor(244, 232, 200));
    light.setColorAt(1, QColor(214, 194, 150));
    p.fillPath(inside, light);
    // The font's lines are drawn for text sizes; thin them a little so the ivory carries the piece.
    p.setClipPath(shape);
    p.setPen(QPen(QBrush(light), 0.5 * Supersample, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inside);
  } else {
    light.setColorAt(0, QColor(78, 70, 64));
    light.setColorAt(0.5, QColor(44, 39, 36));
    light.setColorAt(1, QColor(26, 23, 21));
    p.setClipPath(inside);
    p.fillPath(inside, light);
    // The light line just inside every edge and inner line makes the piece read on walnut.
    p.setPen(QPen(QColor(214, 200, 172), 1.7 * Supersample, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inside);
  }
  p.end();
  return Keyed(big);
}

bool ParsePieceName(const char* path, PieceKind* kind, bool* white) {
  const std::string_view name(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < 2) return false;
  const char colour = name[dot - 2], piece = name[dot - 1];
  const std::string_view letters = "prnbqk";
  const size_t k = letters.find(piece);
  if ((colour != 'w' && colour != 'b') || k == std::string_view::npos) return false;
  *kind = PieceKind(k);
  *white = colour == 'w';
  return true;
}

// ---------------------------------------------------------------- markers

QImage DrawDot() {
  QImage big = Canvas(A::DotMarkerWidth, A::DotMarkerHeight);
  QPainter p(&big);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(A::DotMarkerWidth * Supersample / 2.0, A::DotMarkerHeight * Supersample / 2.0);
  const double radius = 13.0 * Supersample;
  QRadialGradient glow(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.3);
  glow.setColorAt(0, QColor(255, 150, 140));
  glow.setColorAt(0.35, QColor(232, 30, 26));
  glow.setColorAt(1, QColor(150, 8, 8));
  p.setPen(QPen(QColor(96, 0, 0), 1.2 * Supersample));
  p.setBrush(glow);
  p.drawEllipse(centre, radius, radius);
  p.end();
  return Keyed(big);
}

QImage DrawFrame() {
  QImage big = Canvas(A::FrameMarkerWidth, A::FrameMarkerHeight);
  QPainter p(&big);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = Supersample;
  const QRectF outer(2.5 * s, 2.5 * s, (A::FrameMarkerWidth - 5) * s, (A::FrameMarkerHeight - 5) * s);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(10, 30, 120), 5 * s));
  p.drawRoundedRect(outer, 9 * s, 9 * s);
  p.setPen(QPen(QColor(40, 110, 250), 3 * s));
  p.drawRoundedRect(outer, 9 * s, 9 * s);
  p.setPen(QPen(QColor(150, 200, 255), 1 * s));
  p.drawRoundedRect(outer.adjusted(-0.6 * s, -0.6 * s, -0.6 * s, -0.6 * s), 9 * s, 9 * s);
  p.end();
  return Keyed(big);
}

// ---------------------------------------------------------------- contact sheet

// A keyed picture as the board surface shows it: the key grey left out.
QImage Unkeyed(const QImage& keyed) {
  QImage out = keyed.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      if (out.pixel(x, y) == (Key | 0xff000000u)) out.setPixel(x, y, 0);
  return out;
}

// A sprite on a 520 x 520 screen as the program places and scales it: pitch 520 / 8.6 by
// 520 / 8.7, sprites of 520 / 10 by 520 / 10.8, the key grey left out.
void PlaceSprite(QPainter& p, const QImage& keyed, int file, int rank, bool flipped) {
  const int cellW = int(std::lround(A::BoardSize / 8.6)), cellH = int(std::lround(A::BoardSize / 8.7));
  const int spriteW = A::BoardSize / 10, spriteH = int(std::lround(A::BoardSize / 10.8));
  const int x0 = int(std::lround(cellW / 2.6 - cellW)) + cellW, y0 = cellH / 2 + 7 * cellH;
  const int col = flipped ? 7 - file : file, row = flipped ? 7 - rank : rank;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(x0 + col * cellW, y0 - row * cellH,
              Unkeyed(keyed).scaled(spriteW, spriteH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The start position, pieces in sprite order: pawn, rook, knight, bishop, queen, king; black from 6.
QImage BoardWithPieces(const QImage& board, const QImage pieces[12], bool flipped) {
  QImage out = board.convertToFormat(QImage::Format_ARGB32);
  QPainter p(&out);
  const int backRank[8] = {1, 2, 3, 4, 5, 3, 2, 1};
  for (int file = 0; file < 8; ++file) {
    PlaceSprite(p, pieces[backRank[file]], file, 0, flipped);
    PlaceSprite(p, pieces[0], file, 1, flipped);
    PlaceSprite(p, pieces[6], file, 6, flipped);
    PlaceSprite(p, pieces[6 + backRank[file]], file, 7, flipped);
  }
  return out;
}

QImage ContactSheet(const QImage& board, const QImage& flippedBoard, const QImage pieces[12],
                    const QImage buttons[12], const QImage& dot, const QImage& frame) {
  const int gap = 20;
  QImage sheet(3 * gap + 2 * A::BoardSize, 3 * gap + A::BoardSize + 840, QImage::Format_RGB32);
  sheet.fill(QColor(58, 62, 70));
  QPainter p(&sheet);
  // A hint trail on the normal board (frames g1, f2, f3), an illegal-move trail on the flipped one
  // (dots d8, d7, d6).
  QImage normal = BoardWithPieces(board, pieces, false);
  QPainter hint(&normal);
  for (QPoint square : {QPoint(6, 0), QPoint(5, 1), QPoint(5, 2)}) PlaceSprite(hint, frame, square.x(), square.y(), false);
  hint.end();
  QImage turned = BoardWithPieces(flippedBoard, pieces, true);
  QPainter refute(&turned);
  for (int rank : {7, 6, 5}) PlaceSprite(refute, dot, 3, rank, true);
  refute.end();
  p.drawImage(gap, gap, normal);
  p.drawImage(2 * gap + A::BoardSize, gap, turned);

  // The raw pictures on their key grey, then pieces enlarged three times on maple and walnut.
  int y = 2 * gap + A::BoardSize;
  for (int i = 0; i < 12; ++i) p.drawImage(gap + i * 56, y, pieces[i]);
  p.drawImage(gap + 12 * 56, y - 6, dot);
  p.drawImage(gap + 12 * 56 + 64, y - 6, frame);
  for (int i = 0; i < 12; ++i) p.drawImage(gap + i * 56, y + 60, buttons[i]);
  y += 120;
  for (int i = 0; i < 12; ++i) {
    const int col = i % 6, row = i / 6;
    const QRect cell(gap + col * 170, y + row * 150, 160, 145);
    // Maple behind the black set's left half, walnut elsewhere, so each colour is seen on both.
    const QPoint src = (col + row) % 2 == 0 ? QPoint(20, 440) : QPoint(80, 440);
    p.drawImage(cell, board, QRect(src, QSize(54, 48)));
    p.drawImage(QRect(cell.x() + 8, cell.y() + 5, 144, 135), Unkeyed(pieces[i]));
  }
  // The lower left corner of the set-up board, twice its size, pixel for pixel.
  y += 300 + gap;
  p.drawImage(QRect(gap, y, 2 * 260, 2 * 140), normal, QRect(0, 380, 260, 140));
  p.drawImage(QRect(2 * gap + 520, y, 2 * 260, 2 * 140), turned, QRect(260, 380, 260, 140));
  return sheet;
}

// ---------------------------------------------------------------- main

bool Save(const QImage& image, const QString& dir, const char* resource, QTextStream& qrc) {
  const QString name = QString(resource).section('/', -1);
  if (!image.save(dir + '/' + name, "PNG")) {
    std::fprintf(stderr, "cannot write %s/%s\n", qPrintable(dir), qPrintable(name));
    return false;
  }
  qrc << "    <file>" << name << "</file>\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString outDir, pieceFont, letterFont, sheetPath;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    const bool hasValue = i + 1 < argc;
    if (arg == "--piece-font" && hasValue) pieceFont = argv[++i];
    else if (arg == "--letter-font" && hasValue) letterFont = argv[++i];
    else if (arg == "--contact-sheet" && hasValue) sheetPath = argv[++i];
    else if (!arg.startsWith("--") && outDir.isEmpty()) outDir = arg;
    else {
      std::fprintf(stderr, "usage: zf_artwork_generator OUT_DIR --piece-font FILE --letter-font FILE "
                           "[--contact-sheet FILE]\n");
      return 2;
    }
  }
  if (outDir.isEmpty() || pieceFont.isEmpty() || letterFont.isEmpty()) {
    std::fprintf(stderr, "zf_artwork_generator: OUT_DIR, --piece-font and --letter-font are needed\n");
    return 2;
  }

  PieceGlyphs glyphs;
  glyphs.Font = QRawFont(pieceFont, 1000);
  const int letterId = QFontDatabase::addApplicationFont(letterFont);
  if (!glyphs.Font.isValid() || letterId < 0) {
    std::fprintf(stderr, "cannot load the fonts %s, %s\n", qPrintable(pieceFont), qPrintable(letterFont));
    return 1;
  }
  glyphs.Scale = SetScale(glyphs.Font);
  const QString letterFamily = QFontDatabase::applicationFontFamilies(letterId).value(0);

  QFile qrcFile(outDir + "/zf_assets.qrc");
  if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(qrcFile.fileName()));
    return 1;
  }
  QTextStream qrc(&qrcFile);
  qrc << "<RCC>\n  <qresource prefix=\"/assets\">\n";

  const QImage board = DrawBoard(false, letterFamily), flipped = DrawBoard(true, letterFamily);
  const QImage dot = DrawDot(), frame = DrawFrame();
  QImage pieces[12], buttons[12];
  bool ok = Save(board, outDir, A::BoardNormal, qrc) && Save(flipped, outDir, A::BoardFlipped, qrc) &&
            Save(dot, outDir, A::MarkerDot, qrc) && Save(frame, outDir, A::MarkerFrame, qrc);
  for (int set = 0; set < 2 && ok; ++set) {
    const auto& names = set == 0 ? A::BoardPieces : A::ButtonPieces;
    QImage* images = set == 0 ? pieces : buttons;
    for (size_t i = 0; i < names.size() && ok; ++i) {
      PieceKind kind;
      bool white;
      if (!ParsePieceName(names[i], &kind, &white)) {
        std::fprintf(stderr, "no piece in the name %s\n", names[i]);
        return 1;
      }
      images[i] = DrawPiece(glyphs, kind, white);
      ok = Save(images[i], outDir, names[i], qrc);
    }
  }
  qrc << "  </qresource>\n</RCC>\n";
  qrc.flush();
  if (!ok || qrcFile.error() != QFile::NoError) return 1;

  if (!sheetPath.isEmpty() &&
      !ContactSheet(board, flipped, pieces, buttons, dot, frame).save(sheetPath, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(sheetPath));
    return 1;
  }
  return 0;
}
