// The .Call entries of a fit's set-up (entry/chain_setup.h).
//
// bridge_setup_call(data, build): data = list(y = <N doubles>, X = <N x P
// double matrix>), build "lean" or "wide" (ModelBuild). Builds the model
// with the BLAS as the caller has set it, and returns list(setup = an
// external pointer), which bridge_chain_call takes as data$setup.
// bridge_setup_parts_call(setup): the set-up's parts, a list that
// bridge_chain_call also takes as data$setup, in any process.
// bridge_setup_free_call(setup): frees the model now rather than when the
// pointer is collected; the pointer then holds none.
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "entry/chain_setup.h"
#include "entry/model_build_arg.h"

namespace {

// Heap object behind the external pointer. The build is kept beside the model so that check_fit
// can compare it with what a later call asks for.
struct ChainSetup {
    ModelBuild build;
    std::unique_ptr<BridgeRegression> model;
};

// Every value but wide reads as "lean"; bridge_setup_call refuses standard, so no ChainSetup
// carries it here.
const char* build_name(ModelBuild build)
{
    return build == ModelBuild::wide ? "wide" : "lean";
}

// R interns symbols, so each call yields the same SEXP and setup_of can compare tags by address.
SEXP setup_tag()
{
    return Rf_install("tarnwick_chain_setup");
}

// Null when the pointer has been cleared, as free_setup does; callers must test for it. The tag is
// what justifies the cast.
ChainSetup* setup_of(SEXP x)
{
    if (TYPEOF(x) != EXTPTRSXP || R_ExternalPtrTag(x) != setup_tag())
        throw std::invalid_argument("'setup' must be the set-up of a fit (bridge_setup_call)");
    return static_cast<ChainSetup*>(R_ExternalPtrAddr(x));
}

// Serves both as finalizer and for the explicit free. Clearing the address makes a second run
// delete null, which does nothing.
void free_setup(SEXP x)
{
    delete static_cast<ChainSetup*>(R_ExternalPtrAddr(x));
    R_ClearExternalPtr(x);
    // X and y need no longer stay alive for it.
    R_SetExternalPtrProtected(x, R_NilValue);
}

// Compares build and dimensions only; for an external pointer, shared_model also compares the data
// addresses.
void check_fit(ModelBuild made, ModelBuild build, uint32_t rows, uint32_t P,
               const Frame<double>& X)
{
    if (made != build || rows != X.rows || P != X.cols)
        throw std::invalid_argument("'setup' was made from other data or with another build");
}

// The parts in the order of the list.
const char* const kParts[] = {"XX", "col_ss", "Xy", "bhat", "tV", "a", "d", "c"};

// k runs from 0 to 7 in the order of kParts, and the two lists must change together. The result
// points into p.
Block<double>* part_of(ModelParts& p, int k)
{
    Block<double>* v[] = {&p.XX, &p.col_ss, &p.Xy, &p.bhat, &p.tV, &p.a, &p.d, &p.c};
    return v[k];
}

SEXP parts_value(ModelParts parts, ModelBuild build, const BridgeRegression& model)
{
    // Eight blocks at 0 to 7, then r0, rotated_rss, build and dim at 8 to 11.
    const int n = 12;
    SEXP out = PROTECT(Rf_allocVector(VECSXP, n));
    SEXP names = Rf_allocVector(STRSXP, n);
    Rf_setAttrib(out, R_NamesSymbol, names);
    for (int k = 0; k < 8; ++k) {
        const Block<double>& b = *part_of(parts, k);
        // Columns follow from the element count: 6 elements in 3 rows give 2 columns. The size
        // test avoids dividing by zero rows when a block is empty.
        SEXP x = Rf_allocMatrix(REALSXP, int(b.rows), int(b.size() ? b.size() / b.rows : 0));
        SET_VECTOR_ELT(out, k, x);
        if (b.size() != 0) std::memcpy(REAL(x), b.data, sizeof(double) * b.size());
        SET_STRING_ELT(names, k, Rf_mkChar(kParts[k]));
    }
    SET_VECTOR_ELT(out, 8, Rf_ScalarReal(parts.r0));
    SET_STRING_ELT(names, 8, Rf_mkChar("r0"));
    SET_VECTOR_ELT(out, 9, Rf_ScalarLogical(parts.rotated_rss));
    SET_STRING_ELT(names, 9, Rf_mkChar("rotated_rss"));
    SET_VECTOR_ELT(out, 10, Rf_mkString(build_name(build)));
    SET_STRING_ELT(names, 10, Rf_mkChar("build"));
    // Doubles hold every uint32_t exactly, and model_from_parts reads the pair back with
    // real_vector.
    SEXP dim = Rf_allocVector(REALSXP, 2);
    SET_VECTOR_ELT(out, 11, dim);
    REAL(dim)[0] = model.X.rows;
    REAL(dim)[1] = model.P;
    SET_STRING_ELT(names, 11, Rf_mkChar("dim"));
    UNPROTECT(1);
    return out;
}

// Build and dimensions are checked before any part is copied. The list holds no data, so the model
// takes X and y from the present call.
std::unique_ptr<BridgeRegression> model_from_parts(SEXP list, const Frame<double>& X,
                                                   const Frame<double>& y, ModelBuild build)
{
    const char* const what = "setup";
    const Frame<double> dim = real_vector(list_element(list, what, "dim"), "setup$dim", 2);
    check_fit(model_build_arg(list_element(list, what, "build")), build,
              static_cast<uint32_t>(dim(0)), static_cast<uint32_t>(dim(1)), X);
    ModelParts p;
    for (int k = 0; k < 8; ++k) {
        const std::string name = std::string("setup$") + kParts[k];
        SEXP x = list_element(list, what, kParts[k]);
        const Frame<double> m = real_matrix(x, name.c_str());
        if (m.size() != 0)
            part_of(p, k)->clone(m);
        else
            part_of(p, k)->resize(0, 1, 1);
    }
    p.r0 = real_scalar(list_element(list, what, "r0"), "setup$r0");
    p.rotated_rss = flag_arg(list_element(list, what, "rotated_rss"), "setup$rotated_rss");
    return std::make_unique<BridgeRegression>(X, y, std::move(p));
}

}

// A list yields a new model owned by `own`, which must outlive the returned pointer; an external
// pointer lends its model and leaves `own` untouched. Null means the set-up was freed.
BridgeRegression* shared_model(SEXP x, const Frame<double>& X, const Frame<double>& y,
                               ModelBuild build, std::unique_ptr<BridgeRegression>& own)
{
    if (TYPEOF(x) == VECSXP) {
        own = model_from_parts(x, X, y, build);
        return own.get();
    }
    const ChainSetup* setup = setup_of(x);
    if (!setup) return nullptr;
    const BridgeRegression& m = *setup->model;
    check_fit(setup->build, build, m.X.rows, m.P, X);
    // Equal dimensions do not prove equal data, so the arrays must be the very same ones. The
    // pointer keeps its X and y alive, so their addresses cannot pass to other objects meanwhile.
    if (m.X.data != X.data || m.y.data != y.data)
        throw std::invalid_argument("'setup' was made from other data or with another build");
    return setup->model.get();
}

extern "C" SEXP bridge_setup_call(SEXP data, SEXP build_)
{
    return call_entry([&](CallOutputs& out) {
        const SEXP X_ = list_element(data, "data", "X");
        const SEXP y_ = list_element(data, "data", "y");
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        auto setup = std::make_unique<ChainSetup>();
        setup->build = model_build_arg(build_);
        if (setup->build == ModelBuild::standard)
            throw std::invalid_argument("a set-up is built \"lean\" or \"wide\"");
        setup->model = std::make_unique<BridgeRegression>(X, y, setup->build);
        ChainSetup* held = setup.get();
        const SEXP ptr = r_call([&] {
            // The model works on X and y in R's memory, so the pointer's protected slot holds both
            // against collection.
            SEXP keep = PROTECT(Rf_allocVector(VECSXP, 2));
            SET_VECTOR_ELT(keep, 0, X_);
            SET_VECTOR_ELT(keep, 1, y_);
            SEXP ptr = PROTECT(R_MakeExternalPtr(held, setup_tag(), keep));
            // TRUE asks R to run the finalizer at the end of the session too.
            R_RegisterCFinalizerEx(ptr, free_setup, TRUE);
            UNPROTECT(2);
            return ptr;
        });
        // Ownership passes to the finalizer only once it is registered: releasing earlier would
        // leak the model if r_call threw, and not releasing would delete it twice.
        setup.release();
        out.value("setup", ptr);
    });
}

extern "C" SEXP bridge_setup_parts_call(SEXP setup_)
{
    return call_entry([&](CallOutputs& out) {
        const ChainSetup* setup = setup_of(setup_);
        if (!setup) throw std::invalid_argument("'setup' holds no model (freed)");
        ModelParts parts = setup->model->parts();
        out.value("parts", r_call([&] { return parts_value(std::move(parts), setup->build, *setup->model); }));
    });
}

extern "C" SEXP bridge_setup_free_call(SEXP setup)
{
    return call_entry([&](CallOutputs& out) {
        // Read before free_setup clears the address, so a first call reports 1 and a repeat 0. It
        // also checks the tag, which free_setup does not.
        const bool held = setup_of(setup) != nullptr;
        free_setup(setup);
        out.integer("freed", held);
    });
}
