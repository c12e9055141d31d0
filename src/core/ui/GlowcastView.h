#pragma once
// The frame view: shows and plays the frames of the current set.
#include <QWidget>
#include <cstdint>

class CGlowcastView : public QWidget {
    Q_OBJECT
public:
    explicit CGlowcastView(QWidget* parent = nullptr);
    ~CGlowcastView() override;

    // A cell of the matrix is m_zoom x m_cellMulX pixels wide and m_zoom x m_cellMulY high.
    std::int16_t m_cellMulX = 1;
    std::int16_t m_cellMulY = 1;
};
