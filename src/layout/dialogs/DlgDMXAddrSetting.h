#pragma once
// The DMX address dialog (template 257): writes the six-byte "dmraddr.dat" that a controller
// reads from its memory card (layouttransform::DmxAddressRecord).
//
// The file goes to the dialog's folder: it opens with the folder the record was last written
// to (kept as "DmxAddressFolder" in the settings file, so also in a later run), else the folder of the current layout file (where its controller files go),
// else the working folder; "Folder..." (1275) chooses another one, shown in label 1276. Write
// (1273) checks the values (address 0..65535, value 0..255, field 0..3), writes the file and
// closes with OK; a file that cannot be written gives "Write file fail!" and the dialog stays.
// OK itself writes nothing.
#include "platform/ui/Dialog.h"

#include <cstdint>

class CDlgDMXAddrSetting : public gc::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 257,
        IDC_FIELD_ON = 1263,
        IDC_ADDRESS = 1264,
        IDC_VALUE = 1265,
        IDC_FIELD = 1266,
        IDC_OUTPUT_1 = 1267,
        IDC_OUTPUT_2 = 1268,
        IDC_ORDER_1 = 1269, // 1269..1272: orders 0..3
        IDC_ORDER_2 = 1270,
        IDC_ORDER_3 = 1271,
        IDC_ORDER_4 = 1272,
        IDC_WRITE = 1273,
        IDC_FIELD_LABEL = 1274,
        IDC_FOLDER_BUTTON = 1275,
        IDC_FOLDER = 1276,
    };

    explicit CDlgDMXAddrSetting(QWidget* parent = nullptr);

    std::uint32_t m_address = 1;
    std::uint8_t m_value = 48;
    std::uint8_t m_field = 0;
    // Where "dmraddr.dat" goes (preset by the constructor, see above).
    QString m_folder;

    // The folder the dialog opens with.
    static QString DefaultFolder();

    bool OnInitDialog() override;
    // Button 1263: the field edit and its label follow the check box.
    void OnFieldSwitch();
    // Button 1273.
    void WriteAddress();
    // Button 1275: a folder dialog.
    void OnChooseFolder();
};
