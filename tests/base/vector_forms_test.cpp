#include "base/vector_forms.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace nib {
namespace {

// Plain words always, each form at most once, from the narrowest to the widest, which is the one
// the kernels take.
TEST(VectorForms, PlainFirstEachOnceTheWidestChosen) {
    const std::vector<VectorForm> forms = availableVectorForms();
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms.front(), VectorForm::Plain);
    EXPECT_TRUE(std::is_sorted(forms.begin(), forms.end()));
    EXPECT_EQ(std::adjacent_find(forms.begin(), forms.end()), forms.end());
    EXPECT_EQ(bestVectorForm(), forms.back());
#if defined(__SSE2__)
    EXPECT_NE(std::find(forms.begin(), forms.end(), VectorForm::Sse2), forms.end());
#endif
    EXPECT_EQ(std::string(vectorFormName(VectorForm::Avx2)), "AVX2");
}

}  // namespace
}  // namespace nib
