#include "module/UKestros.h"

#include "cache/SnapshotCache.h"
#include "data/format/NumberFormat.h"
#include "data/platform/IniFile.h"
#include "data/platform/PlatformPaths.h"
#include "data/tavik/QnvConsts.h"
#include "data/ui/SecretText.h"
#include "data/widgets/BusyCursor.h"
#include "data/widgets/ClickableLabel.h"
#include "data/widgets/DatePicker.h"
#include "data/widgets/EnterMovesFocus.h"
#include "data/widgets/PaintMeanwhile.h"
#include "data/widgets/QtDateTime.h"
#include "data/widgets/UpperCaseValidator.h"
#include "data/widgets/WheelNeedsFocus.h"
#include "data/widgets/WorkstationCapture.h"
#include "ledger/Balances.h"
#include "ledger/GridColumnMemory.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"
#include "ledger/PayeeList.h"
#include "ledger/QuickSearch.h"
#include "ledger/widgets/FieldListFill.h"
#include "ledger/widgets/GridStatusLine.h"
#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/UCampos.h"
#include "ledger/widgets/UFiltro.h"
#include "ledger/widgets/UGrafico.h"
#include "module/HostCallbacks.h"
#include "module/LedgerRowMenu.h"
#include "module/ListReport.h"
#include "module/ModuleAbi.h"
#include "module/ModuleErrorHandler.h"
#include "module/StartupSettings.h"
#include "module/StatementReport.h"
#include "posting/widgets/ULancamentos.h"
#include "reports/widgets/StatementBatchWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace kestros {
namespace {

constexpr int kTopBarHeight = 36;
constexpr int kBalanceBarHeight = 28;
constexpr int kBottomBarHeight = 36;
constexpr int kStatusLineHeight = 20;

QString q(const char* utf8) { return QString::fromUtf8(utf8); }
QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string iniText(const char* key, const char* def) {
    // Read at each use, as the host may change its file while the module is open.
    return IniFile::load(platform::iniFilePath()).readString(qnv::kIniSection, key, def);
}

// The object name is optional: a label without one still takes the bar's text colour from the
// style sheet, but no rule can single it out.
QLabel* boldLabel(const char* text, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(q(text), parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    if (name != nullptr)
        label->setObjectName(q(name));
    return label;
}

// The height of 26 fits the top and bottom bars, whose 36 pixels less two margins of 4 leave 28.
QPushButton* button(const char* name, const char* caption, int width, QWidget* parent) {
    auto* b = new QPushButton(q(caption), parent);
    b->setObjectName(q(name));
    b->setFixedSize(width, 26);
    return b;
}

// The drop-down menu of "Imprimir", in its order; an entry without a
// handler is a separator. The statement, the list report, then the work on
// many statements at once.
struct PrintMenuEntry {
    const char* name;
    const char* caption;
    void (TFormPrincipal::*handler)();
};
const PrintMenuEntry kPrintMenu[] = {
    {"Extrato1", "Extrato", &TFormPrincipal::Extrato1Click},
    {"N1", "-", nullptr},
    {"Imprimir1", "Imprimir", &TFormPrincipal::Imprimir1Click},
    {"EditarModelo1", "Editar Modelo", &TFormPrincipal::EditarModelo1Click},
    {"AbrirapartirdeModelo1", "Abrir a Partir de Modelo", &TFormPrincipal::AbrirapartirdeModelo1Click},
    {"N2", "-", nullptr},
    {"ExtratosTodos1", "Extratos de todos os favorecidos…", &TFormPrincipal::ExtratosTodos1Click},
    {"N3", "-", nullptr},
    {"VerificarExtrato1", "Verificar extrato…", &TFormPrincipal::VerificarExtrato1Click},
};

// The name has to match a selector in kBarStyle, or the bar gets neither gradient nor border.
QFrame* bar(const char* name, int height, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(q(name));
    f->setFixedHeight(height);
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

// The three bars share one look: light blue gradient panels with dark blue text.
constexpr const char* kBarStyle = R"(
#Panel1, #AdvPanel1, #eBarra {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3f8fe, stop:1 #c6daf3);
}
#BarraStatus { background: #eef4fc; border-top: 1px solid #b5cbe8; }
#BarraStatus QLabel { color: #123a75; background: transparent; }
#Panel1 { border-bottom: 1px solid #98b6dc; }
#AdvPanel1 { border-top: 1px solid #98b6dc; }
#eBarra { border-top: 1px solid #b5cbe8; }
#Panel1 QLabel, #AdvPanel1 QLabel, #eBarra QLabel { color: #123a75; background: transparent; }
#AdvPanel1 QLabel#LSaldo, #AdvPanel1 QLabel#LSaldoGeral, #AdvPanel1 QLabel#LSaldoAnterior,
#AdvPanel1 QLabel#LSaldoFinal { color: #d00000; }
)";

} // namespace

TFormPrincipal::TFormPrincipal(QWidget* parent) : QWidget(parent), format_(workstationFormat()) {
    setObjectName(q("FormPrincipal"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(q("Formulário Padrão"));
    resize(1016, 562);
    QFont font(q("Arial"));
    font.setPixelSize(11);
    setFont(font);

    for (TTavikIBDatabase* db : {&aibqnv_, &dbSuporte_}) {
        db->setLoginPrompt(false);
        db->setSqlDialect(3);
        db->setUseRegProps(true);
    }
    trKestros_.setDefaultDatabase(&aibqnv_);
    trGeral_.setDefaultDatabase(&aibqnv_);
    qryKestros_.setDatabase(&aibqnv_);
    qryKestros_.setTransaction(&trKestros_);
    defineLedgerFields(qryKestros_);
    qryGeral_.setDatabase(&aibqnv_);
    qryGeral_.setTransaction(&trGeral_);
    frxReport1_ = makeStatementReport(qryKestros_, format_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel1_ = bar("Panel1", kTopBarHeight, this);
    buildTopBar(panel1_);
    grade_ = new LedgerGrid(this);
    grade_->setObjectName(q("Grade"));
    grade_->setTable(&qryKestros_);
    grade_->ledgerModel()->setWorkstationFormat(format_);
    grade_->setDefaultGridColumns(ledgerWindowColumns());
    grade_->restoreDefaultColumns();
    barraStatus_ = bar("BarraStatus", kStatusLineHeight, this);
    lstatus_ = new GridStatusLine(*grade_, barraStatus_);
    auto* statusRow = new QHBoxLayout(barraStatus_);
    statusRow->setContentsMargins(8, 0, 8, 0);
    statusRow->addWidget(lstatus_, 1);
    // A million rows take seconds to arrive: the line counts them meanwhile.
    qryKestros_.setRowProgress(lstatus_->loadProgress());
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);
    advPanel1_ = bar("AdvPanel1", kBalanceBarHeight, this);
    buildBalanceBar(advPanel1_);
    eBarra_ = bar("eBarra", kBottomBarHeight, this);
    buildBottomBar(eBarra_);
    layout->addWidget(panel1_);
    layout->addWidget(grade_, 1);
    layout->addWidget(barraStatus_);
    layout->addWidget(advPanel1_);
    layout->addWidget(eBarra_);
    setStyleSheet(q(kBarStyle));

    connectEvents();
    installModuleErrorHandler(*this);
}

TFormPrincipal::~TFormPrincipal() {
    // The grid and the chart watch Qry_Kestros, which as a member goes before
    // the Qt children would.
    delete grafico_.data();
    qryKestros_.setRowProgress({});
    grade_->setTable(nullptr);
}

void TFormPrincipal::buildTopBar(QFrame* top) {
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(5);

    label4_ = boldLabel("De:", top, "Label4");
    data1_ = new DatePicker(top);
    data1_->setObjectName(q("Data1"));
    label5_ = boldLabel("Até:", top, "Label5");
    data2_ = new DatePicker(top);
    data2_->setObjectName(q("Data2"));
    label4_->setBuddy(data1_);
    label5_->setBuddy(data2_);
    for (QDateEdit* d : {data1_, data2_}) {
        d->setCalendarPopup(true);
        d->setFixedWidth(89);
        d->setDate(QDate::currentDate());
    }

    ccds_ = new QComboBox(top);
    ccds_->setObjectName(q("CCDs"));
    ccds_->setFixedWidth(148);
    QLabel* cdLabel = boldLabel("CD:", top);
    cdLabel->setBuddy(ccds_);
    // Beside the list, which keeps its centres: the ledger of all of them at once.
    ctodosCDs_ = new QCheckBox(q(kAllCentresEntry), top);
    ctodosCDs_->setObjectName(q("CTodosCDs"));
    ctodosCDs_->setEnabled(false);

    cfavorecidos_ = new QComboBox(top);
    cfavorecidos_->setObjectName(q("CFavorecidos"));
    cfavorecidos_->setMinimumWidth(180);
    cfavorecidos_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cfavorecidos_->setMaxVisibleItems(20);
    QLabel* payeeLabel = boldLabel("Favorecido:", top);
    payeeLabel->setBuddy(cfavorecidos_);

    btConsultar_ = button("BtConsultar", "Consultar", 81, top);
    btConsultar_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

    row->addWidget(label4_);
    row->addWidget(data1_);
    row->addSpacing(6);
    row->addWidget(label5_);
    row->addWidget(data2_);
    row->addSpacing(10);
    row->addWidget(cdLabel);
    row->addWidget(ccds_);
    row->addWidget(ctodosCDs_);
    row->addSpacing(10);
    row->addWidget(payeeLabel);
    row->addWidget(cfavorecidos_, 1);
    row->addSpacing(10);
    row->addWidget(btConsultar_);
    buildViewsMenu(top);
    row->addWidget(btVisoes_);
}

void TFormPrincipal::buildBalanceBar(QFrame* balances) {
    auto* row = new QHBoxLayout(balances);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(6);

    label1_ = new ClickableLabel(q("Venda / Saldo Período / Kestro:"), balances);
    label1_->setObjectName(q("Label1"));
    lsaldo_ = boldLabel("0,00", balances, "LSaldo");
    label2_ = new ClickableLabel(q("Saldo Geral:"), balances);
    label2_->setObjectName(q("Label2"));
    lsaldoGeral_ = boldLabel("0,00", balances, "LSaldoGeral");
    label3_ = boldLabel("Saldo Anterior:", balances, "Label3");
    lsaldoAnterior_ = boldLabel("0,00", balances, "LSaldoAnterior");
    label6_ = boldLabel("Saldo Final:", balances, "Label6");
    lsaldoFinal_ = boldLabel("0,00", balances, "LSaldoFinal");
    // Each caption names the figure beside it, for a screen reader too.
    label1_->setBuddy(lsaldo_);
    label2_->setBuddy(lsaldoGeral_);
    label3_->setBuddy(lsaldoAnterior_);
    label6_->setBuddy(lsaldoFinal_);
    for (QLabel* l : {static_cast<QLabel*>(label1_), static_cast<QLabel*>(label2_)}) {
        QFont f = l->font();
        f.setBold(true);
        f.setUnderline(true);
        l->setFont(f);
    }

    // Two equal halves put "Saldo Geral:" in the middle of the bar.
    auto* left = new QHBoxLayout;
    left->addWidget(label1_);
    left->addWidget(lsaldo_);
    left->addStretch(1);
    auto* right = new QHBoxLayout;
    right->addWidget(label2_);
    right->addWidget(lsaldoGeral_);
    right->addStretch(1);
    // What the period carried in and what it ends on, at the right end.
    right->addWidget(label3_);
    right->addWidget(lsaldoAnterior_);
    right->addSpacing(12);
    right->addWidget(label6_);
    right->addWidget(lsaldoFinal_);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
}

void TFormPrincipal::buildBottomBar(QFrame* bottom) {
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(5);

    ccampos_ = new QComboBox(bottom);
    ccampos_->setObjectName(q("CCampos"));
    ccampos_->setFixedWidth(101);
    evalor_ = new QLineEdit(bottom);
    evalor_->setObjectName(q("EValor"));
    evalor_->setValidator(new UpperCaseValidator(evalor_));

    btLancar_ = button("BtLancar", "Lançar", 86, bottom);
    btImprimir_ = button("BtImprimir", "Imprimir", 86, bottom);
    btFiltrar_ = button("BtFiltrar", "Filtrar", 86, bottom);
    btCampos_ = button("BtCampos", "Campos", 86, bottom);
    btGrafico_ = button("BtGrafico", "Gráfico", 86, bottom);

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(q("PopupMenu1"));
    for (const PrintMenuEntry& entry : kPrintMenu) {
        if (entry.handler == nullptr) {
            popupMenu1_->addSeparator()->setObjectName(q(entry.name));
            continue;
        }
        QAction* a = popupMenu1_->addAction(q(entry.caption));
        a->setObjectName(q(entry.name));
        connect(a, &QAction::triggered, this, entry.handler);
    }
    btImprimir_->setMenu(popupMenu1_);

    row->addWidget(ccampos_);
    row->addWidget(evalor_, 1);
    row->addSpacing(10);
    row->addWidget(btGrafico_);
    row->addWidget(btLancar_);
    row->addWidget(btImprimir_);
    row->addWidget(btFiltrar_);
    row->addWidget(btCampos_);
}

void TFormPrincipal::connectEvents() {
    connect(btConsultar_, &QPushButton::clicked, this, &TFormPrincipal::BtConsultarClick);
    connect(cfavorecidos_, &QComboBox::activated, this, &TFormPrincipal::CFavorecidosClick);
    connect(label1_, &ClickableLabel::clicked, this, &TFormPrincipal::Label1Click);
    connect(label2_, &ClickableLabel::clicked, this, &TFormPrincipal::Label2Click);
    connect(ccds_, &QComboBox::activated, this, &TFormPrincipal::CCDsClick);
    connect(ccds_, &QComboBox::currentIndexChanged, this, &TFormPrincipal::markStaleRows);
    // Ticked by the user or by a saved view alike.
    connect(ctodosCDs_, &QCheckBox::toggled, this, &TFormPrincipal::CTodosCDsClick);
    connect(evalor_, &QLineEdit::textChanged, this, &TFormPrincipal::EValorChange);
    connect(btLancar_, &QPushButton::clicked, this, &TFormPrincipal::BtLancarClick);
    connect(btCampos_, &QPushButton::clicked, this, &TFormPrincipal::BtCamposClick);
    connect(btFiltrar_, &QPushButton::clicked, this, &TFormPrincipal::BtFiltrarClick);
    connect(btGrafico_, &QPushButton::clicked, this, &TFormPrincipal::BtGraficoClick);
    connect(grade_, &QWidget::customContextMenuRequested, this, &TFormPrincipal::GradeContextPopup);
    // CCamposKeyPress: Enter moves on to the next control in both search controls.
    EnterMovesFocus::install(*ccampos_);
    EnterMovesFocus::install(*evalor_);
    // The lists' handlers reconnect databases and run queries: they run for a
    // user's pick, never for a wheel passing over a list.
    WheelNeedsFocus::installOnDropDowns(*this);
    for (QDateEdit* d : {data1_, data2_})
        connect(d, &QDateEdit::dateChanged, this, &TFormPrincipal::markStaleRows);
}

void TFormPrincipal::startUp(const StartParameters& start) {
    BusyCursor busy;
    instance_ = start.instance;
    setWindowTitle(q(start.caption));
    // Connecting can take long (a server slows down refused logins); the
    // window is on the screen meanwhile, not a hole in the host.
    repaint();

    aibqnv_.setConnected(false);
    aibqnv_.setDatabaseName(start.databaseName);
    aibqnv_.params().clear();
    aibqnv_.params().push_back("user_name=" + start.userName);
    aibqnv_.params().push_back("password=" + start.password);
    aibqnv_.setConnected(true);
    setProperty(abi::kWindowDatabaseProperty, q(start.databaseName));

    dbSuporte_.setConnected(false);
    dbSuporte_.setDatabaseName(iniText(qnv::kKeyDBSuporte, startup::kDefaultSupportDatabase));
    dbSuporte_.params() = aibqnv_.params();
    dbSuporte_.setConnected(true);

    cache::removeAbandonedSnapshotFiles();
    cache::refreshBankAccounts(dbSuporte_);

    data1_->setDate(QDate::currentDate());
    data2_->setDate(QDate::currentDate());

    fillCentres();
    const int store = ccds_->findText(q(iniText(qnv::kKeyStoreDefault, startup::kDefaultStore)), Qt::MatchFixedString);
    ccds_->setCurrentIndex(store >= 0 ? store : (ccds_->count() > 0 ? 0 : -1));
    rememberedCentre_ = ccds_->currentText().toStdString();

    std::unique_ptr<MemTable> payees = cache::loadSnapshot(qnv::kSnapshotPayees);
    payees->first();
    fillPayees(*payees);

    grade_->applyTitleStyling();
    // The columns as this user left them, what of that record is sound.
    grade_->setGridColumns(
        recallGridColumns(ledgerWindowColumns(), grade_->columnRecordSubkey(), grade_->columnLayoutSubkey()));

    if (aibqnv_.readsEagerly())
        ledgerQuery();

    fillFieldList(*ccampos_, qryKestros_);
    if (ccampos_->count() > 0)
        ccampos_->setCurrentIndex(0);

    reports::setUpExportFilters(*frxReport1_);
    markOneCentreActions();

    show();
    raise();
    activateWindow();
}

void TFormPrincipal::fillCentres() {
    centres_ = cache::loadSnapshot(qnv::kSnapshotCentres);
    centres_->first(); // a missing snapshot stops the opening here
    ccds_->clear();
    const Field& nome = centres_->fieldByName("NOME");
    QStringList names;
    for (; !centres_->eof(); centres_->next())
        names << q(nome.asString());
    // The list keeps its entries in alphabetical order, as the user reads them.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    ccds_->addItems(names);
    ctodosCDs_->setEnabled(names.size() > 1);
}

void TFormPrincipal::fillPayees(MemTable& payees) { fillPayeeEntries(payeeListWithTodos(payees)); }

void TFormPrincipal::fillPayeeEntries(const std::vector<std::string>& entries) {
    cfavorecidos_->clear();
    // The list is built in memory and shown at once: letting the event loop
    // run between entries would let clicks reach a half-built window.
    QStringList items;
    for (const std::string& e : entries)
        items << q(e);
    cfavorecidos_->addItems(items);
    cfavorecidos_->setCurrentIndex(0);
}

MainWindowState TFormPrincipal::state() const {
    MainWindowState s;
    s.firstDay = fromQDate(data1_->date());
    s.lastDay = fromQDate(data2_->date());
    s.payeeIndex = cfavorecidos_->currentIndex();
    s.payeeItem = cfavorecidos_->currentText().toStdString();
    s.centre = showsAllCentres() ? std::string(kAllCentresEntry) : ccds_->currentText().toStdString();
    // Every centre's list holds names: a code is each centre's own.
    s.payeeCode = s.payeeIndex > 0 && !showsAllCentres() ? payeeCodeOf(s.payeeItem) : std::string();
    s.periodBalances = lsaldo_->text().toStdString();
    s.generalBalance = lsaldoGeral_->text().toStdString();
    s.caption = windowTitle().toStdString();
    return s;
}

void TFormPrincipal::resetBalanceLabels() {
    lsaldo_->setText(q(zeroBalanceLine(format_.numbers)));
    lsaldo_->setToolTip({});
    for (QLabel* l : {lsaldoGeral_, lsaldoAnterior_, lsaldoFinal_}) {
        l->setText(q(formatBalance(0.0, format_.numbers)));
        l->setToolTip({}); // the breakdown by centre of every centre's figures
    }
    grade_->ledgerModel()->setOpeningBalance(std::nullopt);
}

void TFormPrincipal::ledgerQuery() {
    if (showsAllCentres()) {
        allCentresQuery();
        return;
    }
    BusyCursor busy;
    resetBalanceLabels();
    // The rows of the query before go first: if anything below fails, the grid
    // is empty instead of showing them under the new choice.
    qryKestros_.close();
    shownRows_.reset();
    useCentreColumn(false);
    markCentres({});
    payeeListOfCentre();
    const MainWindowState now = state();
    trKestros_.setActive(false);
    trKestros_.setActive(true);
    prepareLedgerStatement(qryKestros_, now.payeeIndex, now.payeeCode, now.firstDay, now.lastDay);
    qryKestros_.open();
    shownRows_ = ShownRows{now.firstDay, now.lastDay, now.centre};
    markStaleRows();
    showFilterState();
    updateChart();
    // In both modes: the period's figures come from the rows just loaded, the
    // others from one lookup each.
    balances();
}

void TFormPrincipal::payeeListOfCentre() {
    // A payee code belongs to one centre's database: in another it names
    // someone else or no one. So a new centre's payees come first, and the
    // query asks for all of them ("TODOS"), which is what the list then shows.
    const std::string centre = state().centre;
    if (centre == rememberedCentre_)
        return;
    if (showsAllCentres()) {
        AllCentresAsk ask;
        ask.refreshPayees = true;
        ask.rows = false;
        ask.balances = false;
        showAllCentresPayees(std::move(
            *askAllCentres(aibqnv_, centreList(), ask, [](std::size_t rows) { paintMeanwhile(rows); }).payees));
    } else {
        cache::refreshPayees(aibqnv_);
        std::unique_ptr<MemTable> payees = cache::loadSnapshot(qnv::kSnapshotPayees);
        fillPayees(*payees);
    }
    rememberedCentre_ = centre;
}

// With rows loaded for 1 to 31 March, moving the last day to 30 March gives true, and moving it
// back gives false again. The payee is not compared, because picking one runs the query at once.
bool TFormPrincipal::rowsAreStale() const {
    if (!shownRows_)
        return false;
    const MainWindowState now = state();
    return shownRows_->from != now.firstDay || shownRows_->to != now.lastDay || shownRows_->centre != now.centre;
}

void TFormPrincipal::markStaleRows() {
    const bool stale = rowsAreStale();
    // Most changes leave the mark as it is, and then tooltip, font and palette are not touched. A
    // property never set reads as false, which matches the button's initial look.
    if (btConsultar_->property("stale").toBool() == stale)
        return;
    btConsultar_->setProperty("stale", stale);
    btConsultar_->setToolTip(stale ? q("As linhas mostradas não são do período ou do CD escolhido: clique em "
                                       "Consultar para atualizá-las")
                                   : QString());
    // Bold dark orange while stale, the bar's own look otherwise.
    QFont font = btConsultar_->font();
    font.setBold(stale);
    btConsultar_->setFont(font);
    QPalette colours = btConsultar_->palette();
    colours.setColor(QPalette::ButtonText,
                     stale ? QColor(138, 75, 0) : panel1_->palette().color(QPalette::ButtonText));
    btConsultar_->setPalette(colours);
}

void TFormPrincipal::balances() {
    if (hasCentreField(qryKestros_)) {
        allCentresBalances();
        return;
    }
    BusyCursor busy;
    const MainWindowState now = state();
    const Balances b = computeBalances(qryKestros_, aibqnv_, now.payeeIndex, now.payeeCode, now.firstDay, now.lastDay);
    lsaldo_->setText(q(balanceLine(b, format_.numbers)));
    lsaldoGeral_->setText(q(formatBalance(b.general, format_.numbers)));
    lsaldoAnterior_->setText(q(formatBalance(b.opening, format_.numbers)));
    lsaldoFinal_->setText(q(formatBalance(b.closing(), format_.numbers)));
    grade_->ledgerModel()->setOpeningBalance(b.opening);
}

void TFormPrincipal::showFilterState() {
    const bool filtered = LedgerFilter::isApplied(qryKestros_);
    grade_->ledgerModel()->setStatementFiltered(filtered);
    markFilterButton(*btFiltrar_, filtered ? ledgerFilter_.description() : std::string());
    if (const std::string why = filterNeedsOneCentre(); !why.empty())
        btFiltrar_->setToolTip(q(why));
}

TFormGrafico* TFormPrincipal::grafico() const { return grafico_.data(); }

void TFormPrincipal::updateChart() {
    if (!grafico_ || !shownRows_)
        return;
    const MainWindowState now = state();
    grafico_->setPeriod({shownRows_->from, shownRows_->to, now.payeeItem + " - " + shownRows_->centre});
}

void TFormPrincipal::centreSwitch() {
    if (!centres_)
        return;
    BusyCursor busy;
    centres_->locate("NOME", Value(ccds_->currentText().toStdString()));
    const std::string database = centres_->fieldByName("DB").asString();
    aibqnv_.setConnected(false);
    aibqnv_.setDatabaseName(database);
    // Same credentials and multi-tier settings: every centre is opened as the host's user.
    aibqnv_.setConnected(true);
    setProperty(abi::kWindowDatabaseProperty, q(database));
}

void TFormPrincipal::BtConsultarClick() {
    runGuarded([this] { ledgerQuery(); });
}

void TFormPrincipal::CFavorecidosClick() {
    runGuarded([this] { ledgerQuery(); });
}

void TFormPrincipal::Label1Click() {
    runGuarded([this] { balances(); });
}

void TFormPrincipal::Label2Click() {
    runGuarded([this] { balances(); });
}

void TFormPrincipal::CCDsClick() {
    // Picking a centre is asking for that one.
    ctodosCDs_->setChecked(false);
    runGuarded([this] { centreSwitch(); });
}

void TFormPrincipal::CTodosCDsClick() {
    // Like a pick in "CD:", the choice takes effect at the next query.
    markStaleRows();
    markOneCentreActions();
}

void TFormPrincipal::EValorChange() {
    runGuarded([this] {
        // Dates and numbers are read the way the workstation writes them.
        quickSearchText(qryKestros_, evalor_->text().toStdString(),
                        fieldOfItem(*ccampos_, qryKestros_, ccampos_->currentIndex()), format_, &quickSearchMemory_);
    });
}

void TFormPrincipal::BtLancarClick() {
    runGuarded([this] {
        PostingContext context;
        context.mainDb = &aibqnv_;
        context.supportDb = &dbSuporte_;
        context.sharedQuery = &qryGeral_;
        context.sharedTransaction = &trGeral_;
        context.centre = state().centre;
        context.format = format_;
        context.reportError = [](const std::exception& e) { handleModuleError(e); };
        // The posting window is this window's child, and its one owner is
        // this window; it is deleted as soon as it has closed.
        QPointer<TFormLancamentos> window;
        {
            BusyCursor busy; // the snapshots and the cost-centre tree
            window = openPostingWindow(context, this).release();
        }
        const int result = window->exec();
        delete window.data();
        // Entries posted while "Continuar Lançando" kept the window open end
        // with Cancel: only a window closed by OK refreshes the grid.
        if (result != QDialog::Accepted)
            return;
        ledgerQuery();
        grade_->setFocus();
    });
}

void TFormPrincipal::BtCamposClick() {
    runGuarded([this] { runFieldChooser(*grade_, this); });
}

void TFormPrincipal::BtFiltrarClick() {
    runGuarded([this] {
        runFilterBuilder(ledgerFilter_, qryKestros_, format_, this);
        grade_->setFocus();
    });
    // Also when the filter's reopening failed: the button tells what is in force.
    showFilterState();
}

void TFormPrincipal::BtGraficoClick() {
    runGuarded([this] {
        if (!grafico_) {
            grafico_ = new TFormGrafico(*grade_, this);
            grafico_->setAttribute(Qt::WA_DeleteOnClose);
            connect(grafico_, &TFormGrafico::exportFailed, this,
                    [](const QString& message) { handleModuleError(LedgerError(message.toStdString())); });
            updateChart();
            grafico_->refresh();
        }
        grafico_->show();
        grafico_->raise();
        grafico_->activateWindow();
    });
}

void TFormPrincipal::Extrato1Click() {
    runGuarded([this] {
        const MainWindowState now = state();
        showStatement(hasCentreField(qryKestros_) ? allCentresStatement() : *frxReport1_, now,
                      statementIssueOf(now, qryKestros_, LedgerFilter::isApplied(qryKestros_)), dbSuporte_, this);
    });
}

void TFormPrincipal::Imprimir1Click() {
    runGuarded([this] { showListReport(state(), format_, *grade_, qryKestros_, {}, ListReportAction::Preview, this); });
}

void TFormPrincipal::EditarModelo1Click() {
    runGuarded([this] { showListReport(state(), format_, *grade_, qryKestros_, {}, ListReportAction::Design, this); });
}

void TFormPrincipal::AbrirapartirdeModelo1Click() {
    runGuarded([this] {
        std::string model = chooseListReportModel(this);
        if (!model.empty())
            showListReport(state(), format_, *grade_, qryKestros_, std::move(model), ListReportAction::Preview, this);
    });
}

void TFormPrincipal::VerificarExtrato1Click() {
    runGuarded([this] { runStatementCheck(dbSuporte_, aibqnv_, centres_.get(), format_, this); });
}

void TFormPrincipal::GradeContextPopup(const QPoint& pos) {
    runGuarded([this, pos] {
        const QModelIndex at = grade_->indexAt(pos);
        if (!at.isValid() || !qryKestros_.isActive())
            return;
        // The row becomes the current record (the ledger's cursor follows the
        // grid); a selection it belongs to stays, as a right click leaves it.
        if (grade_->selectionModel()->isSelected(at))
            grade_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        else
            grade_->setCurrentIndex(at);
        LedgerRowMenuContext context{aibqnv_, dbSuporte_, qryGeral_, trGeral_, entryClock_, state().centre, format_};
        if (oneCentreActionsBlocked())
            context.notHere = reversalNeedsOneCentre();
        if (runLedgerRowMenu(qryKestros_, context, grade_->viewport()->mapToGlobal(pos), this))
            ledgerQuery();
    });
}

void TFormPrincipal::ExtratosTodos1Click() {
    runGuarded([this] {
        if (oneCentreActionsBlocked())
            return; // one centre's payees; the entry says so while it is disabled
        reports::runStatementBatchWindow(state(), aibqnv_, dbSuporte_, format_, batchChoices_, this);
    });
}

// Climbs from the focused widget to the nearest named one. With the focus in the first date's line
// edit, Qt's own "qt_" name is passed over and its parent gives "Data1". The climb stops at the
// window, whose own name is not returned.
std::string TFormPrincipal::activeControlName() const {
    // Composite controls put the focus on an inner part (a date picker's line
    // edit, the grid's viewport); the log names the control the user sees.
    for (const QWidget* w = focusWidget(); w != nullptr && w != this; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            return name.toStdString();
    }
    return {};
}

// Collected anew at each call, so the list follows the parameters the connections hold at that
// moment.
std::vector<std::string> TFormPrincipal::sessionSecrets() const {
    std::vector<std::string> secrets;
    // The text is only viewed during the call, so a temporary value can be passed in; the forms
    // kept in the list are strings of their own.
    const auto add = [&secrets](std::string_view secret) {
        for (std::string& form : secretForms(secret))
            secrets.push_back(std::move(form));
    };
    add(paramValue(aibqnv_.params(), "password"));
    add(paramValue(dbSuporte_.params(), "password"));
    add(aibqnv_.tavikMultiTierProps().proxyPass);
    add(dbSuporte_.tavikMultiTierProps().proxyPass);
    return secrets;
}

void TFormPrincipal::closeEvent(QCloseEvent* event) {
    // The columns as the user leaves them, for the next opening.
    runGuarded([this] {
        rememberGridColumns(grade_->gridColumns(), grade_->columnRecordSubkey(), grade_->columnLayoutSubkey());
    });
    runGuarded([this] { aibqnv_.setConnected(false); });
    hostcall::resetLibOpen(instance_);
    hostcall::enabledL1(true);
    event->accept();
}

} // namespace kestros
