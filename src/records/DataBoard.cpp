/*
 * Looks up the seven text fields once at construction, then formats each economy value into one
 * shared string and hands it to its row.
 */
#include "records/DataBoard.hpp"

#include "common/NumberFormat.hpp"
#include "runtime/DesignLibrary.hpp"

DataBoard::DataBoard(rt::Clip& mcIn) : mc(mcIn) {
    for (size_t i = 0; i < ROW_NUM; ++i)
        texts_[i] = &rt::requireChild<rt::TextField>(mc, TEXT_NAMES[i]);
}

// Row numbers index TEXT_NAMES, so reordering that array means renumbering these calls too.
void DataBoard::reload(const Economy& e) {
    setGrains(0, e.totalMakeMoney);
    setGrains(1, e.moneyMax);
    setTimes(2, e.tapCount);
    setGrains(3, e.tapMakeMoney);
    setTimes(4, e.feverTimeNum);
    setGrains(5, e.feverTotalMoney);
    setGrains(6, e.feverMoneyMax);
}

void DataBoard::setGrains(size_t row, double value) {
    NumberFormat::setGrains(scratch_, value);
    texts_[row]->setText(scratch_);
}

void DataBoard::setTimes(size_t row, int32_t value) {
    scratch_.clear();
    NumberFormat::appendInteger(scratch_, value);
    scratch_ += NumberFormat::UNIT_KAI;
    texts_[row]->setText(scratch_);
}
