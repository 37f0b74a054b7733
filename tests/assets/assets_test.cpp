// The embedded pictures, loaded through Qt as the desktop program loads them.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "ui/board/assets.h"

namespace A = zf::assets;

namespace {

QImage Load(const char* path) {
  QImage image(path);
  EXPECT_FALSE(image.isNull()) << path;
  return image.convertToFormat(QImage::Format_RGB32);
}

bool IsKey(QRgb c) { return qRed(c) == A::KeyGrey && qGreen(c) == A::KeyGrey && qBlue(c) == A::KeyGrey; }

int KeyDistance(QRgb c) {
  return std::max({std::abs(qRed(c) - A::KeyGrey), std::abs(qGreen(c) - A::KeyGrey),
                   std::abs(qBlue(c) - A::KeyGrey)});
}

double Luminance(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

// Mean luminance of a board square's inside, by column and row on the picture (0,0 upper left).
double SquareLuminance(const QImage& board, int col, int row) {
  double sum = 0;
  int n = 0;
  for (int y = 4; y < A::SquareSize - 4; ++y)
    for (int x = 4; x < A::SquareSize - 4; ++x, ++n)
      sum += Luminance(board.pixel(A::BoardBorder + col * A::SquareSize + x,
                                   A::BoardBorder + row * A::SquareSize + y));
  return sum / n;
}

struct Drawn {
  int Pixels = 0;          // not the key grey
  int NearKey = 0;         // not the key grey, yet close to it: would show as a fringe
  double Luminance = 0;    // mean over the drawn pixels
};

Drawn Survey(const QImage& image) {
  Drawn d;
  double sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (IsKey(c)) continue;
      ++d.Pixels;
      sum += Luminance(c);
      if (KeyDistance(c) < 24) ++d.NearKey;
    }
  }
  d.Luminance = d.Pixels ? sum / d.Pixels : 0;
  return d;
}

void ExpectKeyedCorners(const QImage& image, const char* path) {
  const int r = image.width() - 1, b = image.height() - 1;
  for (QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
    EXPECT_TRUE(IsKey(image.pixel(p))) << path << " corner " << p.x() << "," << p.y();
}

TEST(Assets, EveryPictureLoadsInItsSize) {
  struct Case {
    const char* Path;
    int Width, Height;
  };
  std::vector<Case> cases = {{A::BoardNormal, 520, 520},
                             {A::BoardFlipped, 520, 520},
                             {A::MarkerDot, 58, 57},
                             {A::MarkerFrame, 57, 57}};
  for (const char* path : A::BoardPieces) cases.push_back({path, 48, 45});
  for (const char* path : A::ButtonPieces) cases.push_back({path, 48, 45});
  for (const Case& c : cases) {
    const QImage image(c.Path);
    ASSERT_FALSE(image.isNull()) << c.Path;
    EXPECT_EQ(image.width(), c.Width) << c.Path;
    EXPECT_EQ(image.height(), c.Height) << c.Path;
    EXPECT_FALSE(image.hasAlphaChannel()) << c.Path << ": the key grey is the only transparency";
  }
}

TEST(Assets, BoardsHaveThePaleBorderAndADarkA1) {
  const QRgb pale = qRgb(255, 255, 120);
  for (const char* path : {A::BoardNormal, A::BoardFlipped}) {
    const QImage board = Load(path);
    // Border points away from the letters and digits.
    for (QPoint p : {QPoint(2, 2), QPoint(260, 5), QPoint(517, 3), QPoint(510, 260), QPoint(517, 517),
                     QPoint(10, 510), QPoint(21, 517), QPoint(8, 22), QPoint(260, 19), QPoint(500, 300)})
      EXPECT_EQ(board.pixel(p), pale) << path << " at " << p.x() << "," << p.y();
    // The squares begin right at the border.
    EXPECT_NE(board.pixel(20, 20), pale) << path;
    EXPECT_NE(board.pixel(499, 499), pale) << path;

    const bool flipped = path == A::BoardFlipped;
    double darkest_light = 255, lightest_dark = 0;
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const int file = flipped ? 7 - col : col, rank = flipped ? row : 7 - row;
        const double lum = SquareLuminance(board, col, row);
        if ((file + rank) % 2 == 0) lightest_dark = std::max(lightest_dark, lum);
        else darkest_light = std::min(darkest_light, lum);
      }
    }
    // a1 and every square of its colour clearly darker than h1 and its colour.
    EXPECT_LT(lightest_dark + 60, darkest_light) << path;
    const int a1col = flipped ? 7 : 0, a1row = flipped ? 0 : 7;
    EXPECT_LT(SquareLuminance(board, a1col, a1row), SquareLuminance(board, 7 - a1col, a1row)) << path;
  }
}

// The labels: a letter under every file and a digit beside every rank, each different from the
// others, and the flipped board carries the same ones in the opposite order.
TEST(Assets, BoardLabelsRunOppositeWaysWhenFlipped) {
  const QImage normal = Load(A::BoardNormal), flipped = Load(A::BoardFlipped);
  auto fileLabel = [](const QImage& b, int col) { return b.copy(20 + 60 * col, 500, 60, 20); };
  auto rankLabel = [](const QImage& b, int row) { return b.copy(0, 20 + 60 * row, 20, 60); };
  const QRgb pale = qRgb(255, 255, 120);
  for (int i = 0; i < 8; ++i) {
    const QImage file = fileLabel(normal, i), rank = rankLabel(normal, i);
    int ink = 0;
    for (int y = 0; y < file.height(); ++y)
      for (int x = 0; x < file.width(); ++x) ink += Luminance(file.pixel(x, y)) < 120;
    EXPECT_GT(ink, 10) << "file label " << i;
    ink = 0;
    for (int y = 0; y < rank.height(); ++y)
      for (int x = 0; x < rank.width(); ++x) ink += Luminance(rank.pixel(x, y)) < 120;
    EXPECT_GT(ink, 10) << "rank label " << i;
    EXPECT_EQ(file, fileLabel(flipped, 7 - i)) << "file label " << i;
    EXPECT_EQ(rank, rankLabel(flipped, 7 - i)) << "rank label " << i;
    for (int j = 0; j < i; ++j) {
      EXPECT_NE(file, fileLabel(normal, j)) << i << " " << j;
      EXPECT_NE(rank, rankLabel(normal, j)) << i << " " << j;
    }
  }
  EXPECT_EQ(normal.pixel(0, 0), pale);
}

// Pixels that differ from their mirror image across the picture's middle.
int Asymmetry(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += IsKey(image.pixel(x, y)) != IsKey(image.pixel(image.width() - 1 - x, y));
  return n;
}

// Both sets: keyed corners, solid pieces with no pixel near the key grey, every white piece
// lighter than every black one, and each order holding the pawn (the smallest piece) and the
// knight (the only lopsided one) where the board and the set-up window expect them.
TEST(Assets, PieceSetsAreCrispAndInOrder) {
  struct Set {
    const std::array<const char*, 12>* Paths;
    int Pawn, Knight;  // in the white half; the black half follows in the same order
  };
  for (const Set& set : {Set{&A::BoardPieces, 0, 2}, Set{&A::ButtonPieces, 5, 4}}) {
    std::array<Drawn, 12> drawn;
    std::array<QImage, 12> images;
    for (int i = 0; i < 12; ++i) {
      const char* path = (*set.Paths)[i];
      images[i] = Load(path);
      ExpectKeyedCorners(images[i], path);
      drawn[i] = Survey(images[i]);
      EXPECT_GT(drawn[i].Pixels, 300) << path;
      EXPECT_EQ(drawn[i].NearKey, 0) << path << ": pixels close to the key grey";
      for (int j = 0; j < i; ++j) EXPECT_NE(images[i], images[j]) << path << " " << (*set.Paths)[j];
    }
    for (int w = 0; w < 6; ++w)
      for (int b = 6; b < 12; ++b)
        EXPECT_GT(drawn[w].Luminance, drawn[b].Luminance + 25) << (*set.Paths)[w] << " " << (*set.Paths)[b];
    for (int half : {0, 6}) {
      const int pawn = half + set.Pawn, knight = half + set.Knight;
      for (int i = half; i < half + 6; ++i) {
        if (i != pawn) {
          EXPECT_LT(drawn[pawn].Pixels, drawn[i].Pixels) << (*set.Paths)[i];
        }
        if (i != knight) {
          EXPECT_GT(Asymmetry(images[knight]), 4 * Asymmetry(images[i]) + 20) << (*set.Paths)[i];
        }
      }
    }
  }
}

TEST(Assets, MarkersAreARedDotAndABlueFrame) {
  const QImage dot = Load(A::MarkerDot), frame = Load(A::MarkerFrame);
  ExpectKeyedCorners(dot, A::MarkerDot);
  ExpectKeyedCorners(frame, A::MarkerFrame);
  EXPECT_EQ(Survey(dot).NearKey, 0);
  EXPECT_EQ(Survey(frame).NearKey, 0);

  // The disc: red in the middle, filled, nothing at the edges.
  const QRgb middle = dot.pixel(29, 28);
  EXPECT_GT(qRed(middle), 150);
  EXPECT_LT(qGreen(middle), 100);
  EXPECT_LT(qBlue(middle), 100);
  EXPECT_GT(Survey(dot).Pixels, 250);
  EXPECT_TRUE(IsKey(dot.pixel(29, 2)));
  EXPECT_TRUE(IsKey(dot.pixel(2, 28)));

  // The frame: blue along all four sides, open inside, rounded corners.
  for (QPoint p : {QPoint(28, 2), QPoint(28, 54), QPoint(2, 28), QPoint(54, 28)}) {
    const QRgb c = frame.pixel(p);
    EXPECT_GT(qBlue(c), qRed(c) + 60) << p.x() << "," << p.y();
  }
  EXPECT_TRUE(IsKey(frame.pixel(28, 28)));
  EXPECT_TRUE(IsKey(frame.pixel(12, 12)));
  EXPECT_TRUE(IsKey(frame.pixel(2, 2)));
}

}  // namespace

int main(int argc, char** argv) {
  // Headless by default, test discovery included.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
