#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <memory>
#include <vector>

// One baseline JPEG encoded in horizontal strips, one strip per core, joined at restart-marker
// boundaries: every strip starts where a restart interval starts, so the decoder sees one
// stream whose intervals happen to have been coded in parallel. The settings are those of
// JpegCodec (4:2:0, the encoder's standard tables, fast DCT); a restart marker after every
// row of blocks costs two bytes a row. The output buffers are kept from one picture to the
// next, so a run of pictures of one size allocates nothing new.
class JpegStripEncoder {
  public:
    // Strips start on multiples of this many picture rows: eight 4:2:0 block rows, so the
    // restart markers each strip numbers from 0 are already the ones of the joined stream.
    static constexpr int kStripRows = 128;

    // At most `strips` strips; 0 means one per core of the machine.
    explicit JpegStripEncoder(int strips = 0);
    ~JpegStripEncoder();
    JpegStripEncoder(const JpegStripEncoder&) = delete;
    JpegStripEncoder& operator=(const JpegStripEncoder&) = delete;

    // Encodes the picture at the quality (1..100). The pieces, written one after the other,
    // are the JPEG; they point into the encoder's buffers and stay valid until the next
    // Encode. Throws ShotwireError when the encoder fails.
    const std::vector<QByteArrayView>& Encode(const QImage& picture, int quality);
    // The same joined into one array.
    QByteArray encodeToBytes(const QImage& picture, int quality);

    // The number of bytes of the last Encode's pieces.
    qsizetype size() const;

    // Readies the encoder for pictures of this size, so that the first one encodes as fast as
    // the ones after it: each strip's output buffer is made and its pages touched, and a small
    // picture through every strip pages in the codec's code and tables. Throws as Encode does.
    void prepare(QSize size);

  private:
    struct Strip;
    // How many strips a picture of this height takes, and the rows each one covers.
    struct Split {
        int strips;
        int bands;
        int height;
        int bottom(int strip) const;
    };
    Split split(int height) const;
    void join(int strips, int height);

    std::vector<std::unique_ptr<Strip>> m_strips;
    std::vector<QByteArrayView> m_pieces;
    unsigned char m_markers[8][2];
};
