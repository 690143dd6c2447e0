<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ro">
<context>
    <name>Desktop</name>
    <message>
        <source>Alegeți dosarul concursului (cel care conține dosarul Logs)</source>
        <translation>Choose the contest&apos;s folder (the one that holds the Logs folder)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source> Log lipsa:</source>
        <translation> Missing log:</translation>
    </message>
    <message>
        <source> Extrage qso-urile</source>
        <translation> Extract the QSOs</translation>
    </message>
    <message>
        <source>( %1 qso )</source>
        <translation>( %1 QSO )</translation>
    </message>
    <message>
        <source>dosar:</source>
        <translation>folder:</translation>
    </message>
    <message>
        <source>Dosarul concursului: %1
Logurile stațiilor se citesc din dosarul său Logs, iar logurile refăcute se scriu în el.
Clic pentru a alege alt dosar, sau trageți un dosar peste fereastră.</source>
        <translation>The contest&apos;s folder: %1
The stations&apos; logs are read from its Logs folder, and the rebuilt logs are written into it.
Click to choose another folder, or drag a folder onto the window.</translation>
    </message>
    <message>
        <source>Alege dosarul concursului…</source>
        <translation>Choose the contest&apos;s folder…</translation>
    </message>
    <message>
        <source>Deschide dosarul concursului</source>
        <translation>Open the contest&apos;s folder</translation>
    </message>
    <message>
        <source>scris:</source>
        <translation>written:</translation>
    </message>
    <message>
        <source>scrise:</source>
        <translation>written:</translation>
    </message>
    <message>
        <source>%1
Clic pentru a deschide logul.</source>
        <translation>%1
Click to open the log.</translation>
    </message>
    <message>
        <source>deschide dosarul</source>
        <translation>open the folder</translation>
    </message>
    <message>
        <source>%1
Clic pentru a deschide dosarul.</source>
        <translation>%1
Click to open the folder.</translation>
    </message>
    <message>
        <source>nu s-a putut deschide %1</source>
        <translation>%1 could not be opened</translation>
    </message>
    <message>
        <source>%1: niciun program nu l-a putut deschide</source>
        <translation>%1: no program could open it</translation>
    </message>
    <message>
        <source>eroare neprevăzută</source>
        <translation>unexpected error</translation>
    </message>
    <message>
        <source>Rularea s-a oprit: %1</source>
        <translation>The run stopped: %1</translation>
    </message>
    <message>
        <source>textele în engleză lipsesc din program</source>
        <translation>the English texts are missing from the program</translation>
    </message>
    <message>
        <source>limba aleasă nu a putut fi păstrată pentru pornirea următoare</source>
        <translation>the language chosen could not be kept for the next start</translation>
    </message>
    <message>
        <source>Verifică tot concursul…</source>
        <translation>Check the whole contest…</translation>
    </message>
    <message>
        <source>Jurnal complet, gata de depus</source>
        <translation>Complete log, ready to hand in</translation>
    </message>
    <message>
        <source>%1
Clic pentru a deschide fișierul.</source>
        <translation>%1
Click to open the file.</translation>
    </message>
    <message>
        <source>alegerea nu a putut fi păstrată pentru pornirea următoare</source>
        <translation>the choice could not be kept for the next start</translation>
    </message>
</context>
<context>
    <name>OutcomeText</name>
    <message>
        <source>dosarul Logs lipsește</source>
        <translation>the Logs folder is missing</translation>
    </message>
    <message>
        <source>dosarul Logs nu poate fi citit</source>
        <translation>the Logs folder cannot be read</translation>
    </message>
    <message>
        <source>nu s-a putut scrie %1</source>
        <translation>%1 could not be written</translation>
    </message>
    <message>
        <source>nu s-au putut scrie %1</source>
        <translation>%1 could not be written</translation>
    </message>
    <message>
        <source>eroare de sistem: %1</source>
        <translation>system error: %1</translation>
    </message>
    <message>
        <source>nu este un fișier obișnuit</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>nu există</source>
        <translation>does not exist</translation>
    </message>
    <message>
        <source>acces refuzat</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>operație nepermisă</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>este un dosar</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>nu este un dosar</source>
        <translation>is not a folder</translation>
    </message>
    <message>
        <source>prea multe legături simbolice</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>nume prea lung</source>
        <translation>name too long</translation>
    </message>
    <message>
        <source>există deja</source>
        <translation>already exists</translation>
    </message>
    <message>
        <source>discul este plin</source>
        <translation>the disc is full</translation>
    </message>
    <message>
        <source>discul poate fi doar citit</source>
        <translation>the disc is read-only</translation>
    </message>
    <message>
        <source>fișier prea mare</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>eroare de citire sau scriere pe disc</source>
        <translation>read or write error on the disc</translation>
    </message>
    <message>
        <source>resursă ocupată</source>
        <translation>resource busy</translation>
    </message>
    <message>
        <source>prea multe fișiere deschise</source>
        <translation>too many files open</translation>
    </message>
    <message>
        <source>memorie insuficientă</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>%1 din cel puțin %2</source>
        <translation>%1 of at least %2</translation>
    </message>
    <message>
        <source>în cele %1: </source>
        <translation>in the %1: </translation>
    </message>
    <message>
        <source>%1 în afara ordinii</source>
        <translation>%1 out of order</translation>
    </message>
    <message>
        <source>%1 cu %2 h</source>
        <translation>%1 by %2 h</translation>
    </message>
    <message>
        <source>%1 de verificat</source>
        <translation>%1 to check</translation>
    </message>
    <message>
        <source>%1 de două ori</source>
        <translation>%1 twice</translation>
    </message>
    <message>
        <source>Numerele trimise %1: %2, %3 (%4)</source>
        <translation>Serials sent %1: %2, %3 (%4)</translation>
    </message>
    <message>
        <source>1 găsit</source>
        <translation>1 found</translation>
    </message>
    <message>
        <source>%1 găsite</source>
        <translation>%1 found</translation>
    </message>
    <message>
        <source>lipsește 1</source>
        <translation>1 missing</translation>
    </message>
    <message>
        <source>lipsesc %1</source>
        <translation>%1 missing</translation>
    </message>
    <message>
        <source>Numerele trimise %1: toate găsite</source>
        <translation>Serials sent %1: all found</translation>
    </message>
    <message>
        <source>Numărul trimis %1: găsit</source>
        <translation>Serial sent %1: found</translation>
    </message>
    <message>
        <source>Niciun număr trimis nu se poate citi</source>
        <translation>No serial sent can be read</translation>
    </message>
    <message>
        <source>Număr repetat</source>
        <translation>Repeated serial</translation>
    </message>
    <message>
        <source>În afara ordinii</source>
        <translation>Out of order</translation>
    </message>
    <message>
        <source>Indicativ greșit de verificat</source>
        <translation>Busted call to check</translation>
    </message>
    <message>
        <source>Locator diferit</source>
        <translation>Other locator</translation>
    </message>
    <message>
        <source>Log trimis de două ori</source>
        <translation>Log handed in twice</translation>
    </message>
    <message>
        <source>, nr. %1</source>
        <translation>, no. %1</translation>
    </message>
    <message>
        <source> la %1</source>
        <translation> at %1</translation>
    </message>
    <message>
        <source>%1, rândul %2</source>
        <translation>%1, line %2</translation>
    </message>
    <message>
        <source>același număr și la %1</source>
        <translation>the same serial at %1 too</translation>
    </message>
    <message>
        <source>ceas decalat cu %1 h</source>
        <translation>clock off by %1 h</translation>
    </message>
    <message>
        <source>ora decalată cu %1 min</source>
        <translation>time off by %1 min</translation>
    </message>
    <message>
        <source>notat %1</source>
        <translation>logged %1</translation>
    </message>
    <message>
        <source>aceeași stație și bandă ca %1</source>
        <translation>the same station and band as %1</translation>
    </message>
    <message>
        <source>%1 și-a trimis propriul log</source>
        <translation>%1 handed in its own log</translation>
    </message>
    <message>
        <source>%1 și-a trimis propriile loguri</source>
        <translation>%1 handed in its own logs</translation>
    </message>
    <message>
        <source>%1: log trimis chiar de %2</source>
        <translation>%1: a log handed in by %2 itself</translation>
    </message>
    <message>
        <source>%1 nu este log de concurs</source>
        <translation>%1 is no contest log</translation>
    </message>
    <message>
        <source>%1 nu sunt loguri de concurs</source>
        <translation>%1 are no contest logs</translation>
    </message>
    <message>
        <source>%1: nu este log de concurs (nici rând PCall=, nici rând de qso)</source>
        <translation>%1: no contest log (neither a PCall= line nor a QSO line)</translation>
    </message>
    <message>
        <source>qso găsit</source>
        <translation>QSO found</translation>
    </message>
    <message>
        <source>qso-uri găsite</source>
        <translation>QSOs found</translation>
    </message>
    <message>
        <source>log</source>
        <translation>log</translation>
    </message>
    <message>
        <source>loguri</source>
        <translation>logs</translation>
    </message>
    <message>
        <source>număr repetat</source>
        <translation>repeated serial</translation>
    </message>
    <message>
        <source>numere repetate</source>
        <translation>repeated serials</translation>
    </message>
    <message>
        <source>ceas decalat</source>
        <translation>clock off</translation>
    </message>
    <message>
        <source>ceasuri decalate</source>
        <translation>clocks off</translation>
    </message>
    <message>
        <source>indicativ greșit</source>
        <translation>busted call</translation>
    </message>
    <message>
        <source>indicative greșite</source>
        <translation>busted calls</translation>
    </message>
    <message>
        <source>locator diferit</source>
        <translation>other locator</translation>
    </message>
    <message>
        <source>locatoare diferite</source>
        <translation>other locators</translation>
    </message>
    <message>
        <source>log trimis</source>
        <translation>log handed in</translation>
    </message>
    <message>
        <source>loguri trimise</source>
        <translation>logs handed in</translation>
    </message>
    <message>
        <source>fișier necitit</source>
        <translation>file not read</translation>
    </message>
    <message>
        <source>fișiere necitite</source>
        <translation>files not read</translation>
    </message>
    <message>
        <source>fișier</source>
        <translation>file</translation>
    </message>
    <message>
        <source>fișiere</source>
        <translation>files</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Număr care nu se potrivește</source>
        <translation>Serial that does not fit</translation>
    </message>
    <message>
        <source>Număr ilizibil</source>
        <translation>Unreadable serial</translation>
    </message>
    <message>
        <source>notat ca %1; același locator %2</source>
        <translation>logged as %1; same locator %2</translation>
    </message>
    <message>
        <source>notat ca %1; ora se potrivește cu numerele %2</source>
        <translation>logged as %1; time fits serials %2</translation>
    </message>
    <message>
        <source>notat ca %1; ora se potrivește cu numărul %2</source>
        <translation>logged as %1; time fits serial %2</translation>
    </message>
    <message>
        <source>numerele din jurul orei: %1</source>
        <translation>serials around its time: %1</translation>
    </message>
    <message>
        <source>câmp gol</source>
        <translation>empty field</translation>
    </message>
    <message>
        <source>nu este număr: %1</source>
        <translation>not a number: %1</translation>
    </message>
    <message>
        <source>notat %1, greșeală în subpătrat</source>
        <translation>logged %1, a typo in the sub-square</translation>
    </message>
    <message>
        <source>, alt pătrat</source>
        <translation>, another square</translation>
    </message>
    <message>
        <source>, la fel la %1</source>
        <translation>, the same at %1</translation>
    </message>
    <message>
        <source>număr lăsat deoparte</source>
        <translation>serial left out</translation>
    </message>
    <message>
        <source>numere lăsate deoparte</source>
        <translation>serials left out</translation>
    </message>
    <message>
        <source>număr care nu se potrivește</source>
        <translation>serial that does not fit</translation>
    </message>
    <message>
        <source>numere care nu se potrivesc</source>
        <translation>serials that do not fit</translation>
    </message>
    <message>
        <source>număr ilizibil</source>
        <translation>unreadable serial</translation>
    </message>
    <message>
        <source>numere ilizibile</source>
        <translation>unreadable serials</translation>
    </message>
    <message>
        <source>stație</source>
        <translation>station</translation>
    </message>
    <message>
        <source>stații</source>
        <translation>stations</translation>
    </message>
    <message>
        <source>; %1, luate din %2</source>
        <translation>; %1, taken from %2</translation>
    </message>
    <message>
        <source>%1 are doar unul sau două caractere: rapoartele, numerele și semnele scrise la fel sunt luate drept qso-urile lui</source>
        <translation>%1 is one or two characters long: reports, serials and flags written alike are taken as its QSOs</translation>
    </message>
    <message>
        <source>înregistrare diferă</source>
        <translation>record differs</translation>
    </message>
    <message>
        <source>înregistrări diferă</source>
        <translation>records differ</translation>
    </message>
    <message>
        <source>( %1, %2 din %3 )</source>
        <translation>( %1, %2 of %3 )</translation>
    </message>
    <message>
        <source>nu contează întru totul: %1</source>
        <translation>not counted in full: %1</translation>
    </message>
    <message>
        <source>… și încă %1</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>%1 nu poate fi citit: verificarea nu a pornit</source>
        <translation>%1 cannot be read: the check did not start</translation>
    </message>
    <message>
        <source>regulă greșită în %1: verificarea nu a pornit</source>
        <translation>a wrong rule in %1: the check did not start</translation>
    </message>
    <message>
        <source>qso creditat</source>
        <translation>QSO credited</translation>
    </message>
    <message>
        <source>qso-uri creditate</source>
        <translation>QSOs credited</translation>
    </message>
    <message>
        <source>fișier care nu este log</source>
        <translation>file that is no log</translation>
    </message>
    <message>
        <source>fișiere care nu sunt loguri</source>
        <translation>files that are no logs</translation>
    </message>
    <message>
        <source>log fără PCall=</source>
        <translation>log without PCall=</translation>
    </message>
    <message>
        <source>loguri fără PCall=</source>
        <translation>logs without PCall=</translation>
    </message>
    <message>
        <source>log fără bandă</source>
        <translation>log without a band</translation>
    </message>
    <message>
        <source>loguri fără bandă</source>
        <translation>logs without a band</translation>
    </message>
    <message>
        <source>copie a altui log</source>
        <translation>copy of another log</translation>
    </message>
    <message>
        <source>copii ale altor loguri</source>
        <translation>copies of other logs</translation>
    </message>
    <message>
        <source>log din afara perioadei concursului</source>
        <translation>log outside the contest&apos;s period</translation>
    </message>
    <message>
        <source>loguri din afara perioadei concursului</source>
        <translation>logs outside the contest&apos;s period</translation>
    </message>
    <message>
        <source>înregistrare incompletă</source>
        <translation>short record</translation>
    </message>
    <message>
        <source>înregistrări incomplete</source>
        <translation>short records</translation>
    </message>
    <message>
        <source>dată sau oră greșită</source>
        <translation>wrong date or time</translation>
    </message>
    <message>
        <source>date sau ore greșite</source>
        <translation>wrong dates or times</translation>
    </message>
    <message>
        <source>locator greșit</source>
        <translation>wrong locator</translation>
    </message>
    <message>
        <source>locatoare greșite</source>
        <translation>wrong locators</translation>
    </message>
    <message>
        <source>s-a schimbat în timpul verificării sau nu a mai putut fi citit</source>
        <translation>changed while it was checked, or could not be read again</translation>
    </message>
</context>
</TS>
