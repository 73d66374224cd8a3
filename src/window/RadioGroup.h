#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A captioned group of radio buttons, one of which is chosen; starts on the first item.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    QStringList items() const { return m_items; }
    int itemIndex() const;
    void setItemIndex(int index);

signals:
    // The user clicked an item, also the one already chosen.
    void itemClicked(int index);

private:
    QStringList m_items;
    QButtonGroup* m_buttons;
};
