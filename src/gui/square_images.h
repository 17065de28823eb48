#pragma once
// The six pictures the board is drawn from (a light square, an empty dark
// square, and a man and a king of each colour on a dark square), drawn with
// vector shapes for one square size and kept until the size changes.

#include <array>

#include <QPixmap>

enum class SquareImage { LIGHT, DARK, BLACK_MAN, BLACK_KING, WHITE_MAN, WHITE_KING };

class SquareImages {
public:
    // Draws the six pictures at `square_size` pixels (nothing when unchanged).
    void prepare(int square_size);
    int square_size() const { return size_; }
    const QPixmap &image(SquareImage which) const { return images_[static_cast<int>(which)]; }

private:
    int size_ = 0;
    std::array<QPixmap, 6> images_;
};
