#!/usr/bin/perl
# Copies the chart sheets of one .xls workbook into another, behind its last sheet:
#   add_chart_sheets.pl BOOK.xls CHARTS.xls OUT.xls
# LibreOffice, which makes the sample's controls, shapes and VBA project, cannot write a chart
# sheet (it saves one as a worksheet); Spreadsheet::WriteExcel writes chart sheets but no controls.
# So the sample is made by both, and this joins them on the BIFF8 records: the chart substream is
# appended, a BOUNDSHEET added, the series' sheet references (EXTERNSHEET indexes) and the chart's
# fonts carried over by name and content, and every stream position behind an insertion moved.
# Series may refer to sheets of BOOK only, by the same names as in CHARTS.
use strict;
use warnings;
use OLE::Storage_Lite;

my ($bookFile, $chartsFile, $outFile) = @ARGV;
die "usage: add_chart_sheets.pl BOOK.xls CHARTS.xls OUT.xls\n" unless $outFile;

use constant {
    BOF => 0x0809, EOF_ => 0x000A, FONT => 0x0031, BOUNDSHEET => 0x0085, SUPBOOK => 0x01AE,
    EXTERNSHEET => 0x0017, EXTSST => 0x00FF, INDEX => 0x020B, BRAI => 0x1051, FONTX => 0x1026,
    FBI => 0x1060,
};

sub workbookStream {
    my ($file) = @_;
    my $root = OLE::Storage_Lite->new($file)->getPpsTree(1) or die "$file: no compound file\n";
    for my $child (@{$root->{Child}}) {
        return ($root, $child) if OLE::Storage_Lite::Ucs2Asc($child->{Name}) eq 'Workbook';
    }
    die "$file: no Workbook stream (not an Excel 97-2003 workbook)\n";
}

# Records [position, type, body] from position until the EOF that closes the substream there.
sub substream {
    my ($data, $pos) = @_;
    my (@records, $depth);
    while ($pos + 4 <= length $data) {
        my ($type, $length) = unpack('vv', substr($data, $pos, 4));
        push @records, [$pos, $type, substr($data, $pos + 4, $length)];
        $pos += 4 + $length;
        $depth++ if $type == BOF;
        return @records if $type == EOF_ && --$depth == 0;
    }
    die "substream without EOF\n";
}

sub record { my ($type, $body) = @_; return pack('vv', $type, length $body) . $body; }
sub bytes { return join '', map { record($_->[1], $_->[2]) } @_; }

# BOUNDSHEET: position, state, type, name (ShortXLUnicodeString).
sub sheetInfo {
    my ($body) = @_;
    my ($position, $state, $type, $length, $wide) = unpack('VCCCC', $body);
    my $name = substr($body, 8);
    $name = $wide ? join('', map { chr } unpack('v*', $name)) : $name;
    return {position => $position, state => $state, type => $type, name => $name};
}

sub fontIndex { my ($record) = @_; return $record < 4 ? $record : $record + 1; }

my ($bookRoot, $bookStream) = workbookStream($bookFile);
my (undef, $chartsStream) = workbookStream($chartsFile);
my $book = $bookStream->{Data};
my $charts = $chartsStream->{Data};

# --- what the charts' workbook holds ---
my @chartsGlobals = substream($charts, 0);
my (@chartsSheets, @chartsFonts, @chartsXti);
for my $r (@chartsGlobals) {
    push @chartsSheets, sheetInfo($r->[2]) if $r->[1] == BOUNDSHEET;
    push @chartsFonts, $r->[2] if $r->[1] == FONT;
    if ($r->[1] == EXTERNSHEET) {
        my $count = unpack('v', $r->[2]);
        push @chartsXti, [unpack('vvv', substr($r->[2], 2 + 6 * $_, 6))] for 0 .. $count - 1;
    }
}
my @chartSheets = grep { $_->{type} == 2 } @chartsSheets;
die "$chartsFile: no chart sheet\n" unless @chartSheets;

# --- the book's globals ---
my @globals = substream($book, 0);
my (@bookSheets, @xti, $internalBook);
my ($fontCount, $supbookCount) = (0, 0);
for my $r (@globals) {
    push @bookSheets, sheetInfo($r->[2]) if $r->[1] == BOUNDSHEET;
    $fontCount++ if $r->[1] == FONT;
    if ($r->[1] == SUPBOOK) {
        $internalBook = $supbookCount if length $r->[2] == 4 && unpack('x2v', $r->[2]) == 0x0401;
        $supbookCount++;
    }
    if ($r->[1] == EXTERNSHEET) {
        my $count = unpack('v', $r->[2]);
        push @xti, [unpack('vvv', substr($r->[2], 2 + 6 * $_, 6))] for 0 .. $count - 1;
    }
}
die "$bookFile: no sheet references to build on (give it a defined name)\n"
    unless defined $internalBook && @xti;
my %bookSheetIndex = map { $bookSheets[$_]{name} => $_ } 0 .. $#bookSheets;
for my $sheet (@chartSheets) {
    die "$bookFile already has a sheet \"$sheet->{name}\"\n"
        if exists $bookSheetIndex{$sheet->{name}};
}

# An EXTERNSHEET index of the book for a sheet of the charts' workbook.
sub bookXti {
    my ($chartsIndex) = @_;
    my ($supbook, $first, $last) = @{$chartsXti[$chartsIndex]};
    die "a series refers to more than one sheet\n" unless $first == $last;
    my $name = $chartsSheets[$first]{name};
    my $sheet = $bookSheetIndex{$name};
    die "a series refers to \"$name\", which $bookFile does not have\n" unless defined $sheet;
    for my $i (0 .. $#xti) {
        my ($b, $f, $l) = @{$xti[$i]};
        return $i if $b == $internalBook && $f == $sheet && $l == $sheet;
    }
    push @xti, [$internalBook, $sheet, $sheet];
    return $#xti;
}

# The chart's fonts, appended behind the book's own.
my (%fontMap, @newFonts);
sub bookFont {
    my ($chartsFont) = @_;
    return $fontMap{$chartsFont} if exists $fontMap{$chartsFont};
    my $body = $chartsFonts[$chartsFont < 4 ? $chartsFont : $chartsFont - 1];
    die "the chart uses a font the workbook does not define\n" unless defined $body;
    push @newFonts, $body;
    return $fontMap{$chartsFont} = fontIndex($fontCount + $#newFonts);
}

sub remapFormula {
    my ($formula) = @_;
    my $out = '';
    my $pos = 0;
    while ($pos < length $formula) {
        my $ptg = ord substr($formula, $pos, 1);
        my $size = ($ptg & 0x1F) == 0x1B ? 11 : ($ptg & 0x1F) == 0x1A ? 7 : 0;
        die sprintf("a series formula with token 0x%02X is not carried over\n", $ptg) unless $size;
        my $xti = unpack('v', substr($formula, $pos + 1, 2));
        $out .= chr($ptg) . pack('v', bookXti($xti)) . substr($formula, $pos + 3, $size - 3);
        $pos += $size;
    }
    return $out;
}

my @chartStreams;
for my $sheet (@chartSheets) {
    my @records = substream($charts, $sheet->{position});
    for my $r (@records) {
        if ($r->[1] == BRAI) {
            my ($head, $cce) = (substr($r->[2], 0, 6), unpack('x6v', $r->[2]));
            my $formula = remapFormula(substr($r->[2], 8, $cce));
            $r->[2] = $head . pack('v', length $formula) . $formula . substr($r->[2], 8 + $cce);
        } elsif ($r->[1] == FONTX) {
            $r->[2] = pack('v', bookFont(unpack('v', $r->[2])));
        } elsif ($r->[1] == FBI) {
            $r->[2] = substr($r->[2], 0, 8) . pack('v', bookFont(unpack('x8v', $r->[2])));
        }
    }
    push @chartStreams, bytes(@records);
}

# --- the new globals; positions are patched once every length is known ---
sub boundsheet {
    my ($position, $sheet) = @_;
    return pack('VCCCC', $position, $sheet->{state}, $sheet->{type}, length $sheet->{name}, 0)
        . $sheet->{name};
}
my $sheetCount = @bookSheets + @chartSheets;
my (@out, %moved);    # %moved: old position of a globals record -> its index in @out
my ($lastFont) = grep { $globals[$_][1] == FONT } reverse 0 .. $#globals;
my ($lastSheet) = grep { $globals[$_][1] == BOUNDSHEET } reverse 0 .. $#globals;
my @addedSheets;
for my $i (0 .. $#globals) {
    my ($pos, $type, $body) = @{$globals[$i]};
    if ($type == SUPBOOK && length $body == 4 && unpack('x2v', $body) == 0x0401) {
        $body = pack('vv', $sheetCount, 0x0401);
    } elsif ($type == EXTERNSHEET) {
        $body = pack('v', scalar @xti) . join('', map { pack('vvv', @$_) } @xti);
    }
    $moved{$pos} = scalar @out;
    push @out, [$type, $body];
    push @out, [FONT, $_] for $i == $lastFont ? @newFonts : ();
    if ($i == $lastSheet) {
        for my $sheet (@chartSheets) {
            push @addedSheets, scalar @out;
            push @out, [BOUNDSHEET, boundsheet(0, $sheet)];
        }
    }
}
my @newPos;
my $length = 0;
for my $r (@out) {
    push @newPos, $length;
    $length += 4 + length $r->[1];
}
my $globalsEnd = $globals[-1][0] + 4 + length $globals[-1][2];
my $shift = $length - $globalsEnd;    # for everything behind the globals

# A stream position of the book as it will be in the new stream.
sub newPosition {
    my ($old) = @_;
    return $old + $shift if $old >= $globalsEnd;
    for my $r (reverse @globals) {
        return $newPos[$moved{$r->[0]}] + ($old - $r->[0]) if $r->[0] <= $old;
    }
    return $old;
}

# The book's sheet substreams, unchanged but for INDEX positions; padding behind them dropped.
my $sheetsEnd = $globalsEnd;
my $sheetsData = '';
for my $sheet (sort { $a->{position} <=> $b->{position} } @bookSheets) {
    my @records = substream($book, $sheet->{position});
    for my $r (grep { $_->[1] == INDEX } @records) {
        my @fields = unpack('V*', $r->[2]);
        $fields[$_] = $fields[$_] ? newPosition($fields[$_]) : 0 for 3 .. $#fields;
        $r->[2] = pack('V*', @fields);
    }
    die "$bookFile: sheet substreams are not back to back\n" if $sheet->{position} != $sheetsEnd;
    my $data = bytes(@records);
    $sheetsData .= $data;
    $sheetsEnd += length $data;
}

my $chartAt = $length + length $sheetsData;
for my $i (0 .. $#out) {
    my ($type, $body) = @{$out[$i]};
    if ($type == BOUNDSHEET && !grep { $_ == $i } @addedSheets) {
        $out[$i][1] = pack('V', newPosition(unpack('V', $body))) . substr($body, 4);
    } elsif ($type == EXTSST) {
        my ($buckets, @info) = unpack('v(Vvv)*', $body);
        for (my $k = 0; $k < @info; $k += 3) {
            $info[$k] = newPosition($info[$k]);
        }
        $out[$i][1] = pack('v(Vvv)*', $buckets, @info);
    }
}
for my $k (0 .. $#addedSheets) {
    $out[$addedSheets[$k]][1] = boundsheet($chartAt, $chartSheets[$k]);
    $chartAt += length $chartStreams[$k];
}

$bookStream->{Data} = join('', map { record(@$_) } @out) . $sheetsData . join('', @chartStreams);
$bookStream->{Size} = length $bookStream->{Data};
# Time stamps as read cannot be written back; a storage written anew carries none.
sub withoutTimes {
    my ($pps) = @_;
    $pps->{Time1st} = $pps->{Time2nd} = undef;
    withoutTimes($_) for @{$pps->{Child} // []};
}
withoutTimes($bookRoot);
$bookRoot->save($outFile) or die "cannot write $outFile\n";
