# Writes a copy of a font whose GPOS becomes version 1.1 with one
# FeatureVariations record: under a condition set that always holds, the
# first feature is replaced by one that names no lookup.
# Usage: with_feature_variations.py <font> <target>

import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot


def main():
    source, target = sys.argv[1], sys.argv[2]
    font = TTFont(source)
    gpos = font["GPOS"].table
    conditions = ot.ConditionSet()
    conditions.ConditionTable = []
    conditions.ConditionCount = 0
    feature = ot.Feature()
    feature.FeatureParams = None
    feature.LookupListIndex = []
    feature.LookupCount = 0
    substitution = ot.FeatureTableSubstitutionRecord()
    substitution.FeatureIndex = 0
    substitution.Feature = feature
    substitutions = ot.FeatureTableSubstitution()
    substitutions.Version = 0x00010000
    substitutions.SubstitutionRecord = [substitution]
    substitutions.SubstitutionCount = 1
    record = ot.FeatureVariationRecord()
    record.ConditionSet = conditions
    record.FeatureTableSubstitution = substitutions
    variations = ot.FeatureVariations()
    variations.Version = 0x00010000
    variations.FeatureVariationRecord = [record]
    variations.FeatureVariationCount = 1
    gpos.FeatureVariations = variations
    gpos.Version = 0x00010001
    font.save(target)


if __name__ == "__main__":
    main()
