/*
 * Checks the reader that turns text such as (A=1,B=(C=2)) into a tree of FTextValue nodes, and the
 * quoting helper that writes text the reader can take back. A node is either a group with items or
 * a scalar, and items can be keyed or positional. Parse reports failure through its return value
 * and fills the error string, so each successful parse is asserted before the tree is walked.
 */
#include "Core/StructText.h"

#include <gtest/gtest.h>

TEST(StructText, ReadsNestedStructsListsAndQuotedStrings)
{
    FTextValue Value;
    std::string Error;
    // The outermost parentheses belong to the raw string literal. The backslashes reach the parser
    // as written, which is what tests its own unescaping.
    ASSERT_TRUE(VNStructText::Parse(R"((Name="Grunt \"G\"",Health=60,Colour=(R=1,G=0.5,B=0,A=1)))", Value, Error)) << Error;
    ASSERT_TRUE(Value.bGroup);
    ASSERT_EQ(Value.Items.size(), 3u);
    EXPECT_EQ(Value.FindItem("name")->Scalar, "Grunt \"G\"");
    EXPECT_TRUE(Value.FindItem("Name")->bQuoted);
    EXPECT_EQ(Value.FindItem("Health")->Scalar, "60");
    EXPECT_EQ(Value.FindItem("Colour")->FindItem("G")->Scalar, "0.5");
    EXPECT_EQ(Value.FindItem("Missing"), nullptr);

    // Value still holds the three items of the previous parse. The count of 2 below shows that
    // Parse replaces the old content instead of adding to it.
    ASSERT_TRUE(VNStructText::Parse("((Module=Flat,Weight=2),(Module=Gap, Weight = 1 ))", Value, Error)) << Error;
    ASSERT_TRUE(Value.IsPositionalGroup());
    ASSERT_EQ(Value.Items.size(), 2u);
    EXPECT_EQ(Value.Items[1].Value.FindItem("Weight")->Scalar, "1");

    ASSERT_TRUE(VNStructText::Parse("(0.03, 0.035,0.04)", Value, Error)) << Error;
    ASSERT_EQ(Value.Items.size(), 3u);
    EXPECT_EQ(Value.Items[1].Value.Scalar, "0.035");

    // A value needs no parentheses. Blanks around it are dropped and the result is a scalar, not a
    // group.
    ASSERT_TRUE(VNStructText::Parse("  /Game/Forging/M_Metal.M_Metal ", Value, Error)) << Error;
    EXPECT_FALSE(Value.bGroup);
    EXPECT_EQ(Value.Scalar, "/Game/Forging/M_Metal.M_Metal");

    ASSERT_TRUE(VNStructText::Parse("()", Value, Error)) << Error;
    EXPECT_TRUE(Value.bGroup);
    EXPECT_TRUE(Value.Items.empty());
}

TEST(StructText, MalformedTextIsAClearErrorNeverACrash)
{
    struct FCase
    {
        std::string Text;
        std::string Error;
    };
    // Positions count from 1, and an error at the end of the text points one past it: "(A=1" has
    // four characters and reports 5. The 33rd opening parenthesis is the one refused for depth.
    // The NUL case passes its length of 5, since a plain C string would stop at the NUL.
    const FCase Cases[] = {
        {"(A=1", "Struct text: missing ')' at character 5"},
        {"(A=1))", "Struct text: unexpected text after the value at character 6"},
        {"(A=\"open)", "Struct text: unterminated quoted string at character 10"},
        {"(A=1 B=2)", "Struct text: unexpected character in a bare value at character 7"},
        {"(A=1\"x\")", "Struct text: unexpected character in a bare value at character 5"},
        {"(A=x(1))", "Struct text: unexpected character in a bare value at character 5"},
        {std::string(40, '(') + std::string(40, ')'), "Struct text: nesting is too deep at character 33"},
        {std::string("(A=\0)", 5), "Struct text: the text holds a NUL character"},
        {std::string(VNStructText::MaxTextBytes + 1, 'x'), "Struct text: the text is too long"},
    };
    for (const FCase& Case : Cases)
    {
        FTextValue Value;
        std::string Error;
        // The text is cut to 40 characters because one case is longer than MaxTextBytes and would
        // flood the failure output.
        EXPECT_FALSE(VNStructText::Parse(Case.Text, Value, Error)) << Case.Text.substr(0, 40);
        EXPECT_EQ(Error, Case.Error) << Case.Text.substr(0, 40);
    }
}

TEST(StructText, QuotingRoundTripsThroughTheReader)
{
    // Left unquoted, "(paren)" would be read as a group and its scalar would not match. The quote,
    // backslash and line break test escaping in both directions.
    const std::string Texts[] = {"plain", "with blank", "a\"b\\c", "line\nbreak", "", "(paren)"};
    for (const std::string& Text : Texts)
    {
        FTextValue Value;
        std::string Error;
        ASSERT_TRUE(VNStructText::Parse(VNStructText::QuoteIfNeeded(Text), Value, Error)) << Error;
        EXPECT_EQ(Value.Scalar, Text);
    }
    EXPECT_EQ(VNStructText::QuoteIfNeeded("Flat"), "Flat");
    EXPECT_EQ(VNStructText::QuoteIfNeeded("a b"), "\"a b\"");
}
