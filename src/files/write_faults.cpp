/*
 * Keeps one process-wide WriteFault, and injected_write_fault reports its error only for the
 * matching step.
 */
#include "files/write_faults.h"

namespace {

WriteFault write_fault;

}  // namespace

void set_write_fault(const WriteFault& fault) {
    write_fault = fault;
}

int injected_write_fault(WriteStep step) {
    return write_fault.step == step ? write_fault.error : 0;
}
