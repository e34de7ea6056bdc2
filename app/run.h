// The calculator's run, from the table load to the travel report.
#ifndef APP_RUN_H
#define APP_RUN_H

namespace app {

// Loads the thread table, asks for the desired effective pitch, reports
// the table values that equal it and the best pair of available threads,
// asks for the pair and the nut data (the best pair offered as defaults),
// and writes the travel report, all on standard output, reading the answers
// from standard input. Returns the exit status: 0 after the travel report;
// 1 when the data file cannot be opened or read, or when the confirmed
// pitches are equal, either is 0 or they give no finite effective pitch,
// after one line saying so. Returns 1 at once, before the next question,
// when standard output has failed (noted for finish, which reports it) or
// after a read error on standard input, after "diffthread: cannot read the
// input: <reason>" on standard error. When the data file holds too many
// values the program ends inside the load, with status 1.
int run();

}  // namespace app

#endif  // APP_RUN_H
