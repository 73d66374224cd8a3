/*
 * Builds a group box with one radio button per item, all in a QButtonGroup where each button's id
 * is its item index, and forwards idClicked to itemClicked.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_items(items), m_buttons(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    // The first item is checked at the start; with no items the lookup finds no button and nothing
    // is checked.
    setItemIndex(0);
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
}

int RadioGroup::itemIndex() const {
    // checkedId gives -1 while no button is checked.
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    // An index without a button is ignored, and the checked button stays as it was.
    if (QAbstractButton* button = m_buttons->button(index))
        button->setChecked(true);
}
