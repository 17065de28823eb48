#pragma once
// The pictures the board is drawn from, drawn with vector shapes for one
// square size and kept until the size changes: a light square, an empty dark
// square and a man and a king of each colour on a dark square, the same five
// dark squares tinted for the last move, the pieces alone (dragged), and the
// transparent marks laid over a square (the chosen piece, a destination, a
// piece that must capture).

#include <array>

#include <QPixmap>

enum class SquareImage {
    LIGHT,
    DARK,
    BLACK_MAN,
    BLACK_KING,
    WHITE_MAN,
    WHITE_KING,
    TINTED_DARK,
    TINTED_BLACK_MAN,
    TINTED_BLACK_KING,
    TINTED_WHITE_MAN,
    TINTED_WHITE_KING,
    PIECE_BLACK_MAN,
    PIECE_BLACK_KING,
    PIECE_WHITE_MAN,
    PIECE_WHITE_KING,
    SELECTED_MARK,
    DESTINATION_MARK,
    MUST_CAPTURE_MARK,
    COUNT
};

// The tinted picture of a dark square picture (DARK to WHITE_KING).
inline SquareImage tinted(SquareImage dark) {
    return static_cast<SquareImage>(static_cast<int>(dark) + static_cast<int>(SquareImage::TINTED_DARK) -
                                    static_cast<int>(SquareImage::DARK));
}
// The piece alone of a piece picture (BLACK_MAN to WHITE_KING).
inline SquareImage piece_alone(SquareImage on_square) {
    return static_cast<SquareImage>(static_cast<int>(on_square) + static_cast<int>(SquareImage::PIECE_BLACK_MAN) -
                                    static_cast<int>(SquareImage::BLACK_MAN));
}

class SquareImages {
public:
    // Draws the pictures at `square_size` pixels (nothing when unchanged).
    void prepare(int square_size);
    int square_size() const { return size_; }
    const QPixmap &image(SquareImage which) const { return images_[static_cast<int>(which)]; }

private:
    int size_ = 0;
    std::array<QPixmap, static_cast<int>(SquareImage::COUNT)> images_;
};
