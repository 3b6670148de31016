<?xml version="1.0" encoding="UTF-8"?>
<!-- The page of one MPEG analysis report. Every caption comes from labeling.xsl (the active translation). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:import href="labeling.xsl"/>
<xsl:output method="html" encoding="UTF-8" indent="yes"/>

<xsl:template match="/">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>
<title><xsl:value-of select="$T_007"/></title>
<style type="text/css">
body { font-family: sans-serif; font-size: 9pt; }
.pgtitle { font-size: 14pt; font-weight: bold; margin-bottom: 6px; }
.clsTableHeadGreen { background-color: #C9EBC5; font-weight: bold; padding: 3px; }
.clsTableHeadRed { background-color: #EEABAF; font-weight: bold; padding: 3px; }
.clsTableHead { background-color: #DDE4EE; font-weight: bold; padding: 3px; }
.bcr { font-weight: bold; }
.nc { }
</style>
</head>
<body>
<div class="pgtitle"><xsl:value-of select="$T_001"/></div>
<xsl:apply-templates select="Analysis"/>
</body>
</html>
</xsl:template>

<xsl:template name="row">
<xsl:param name="caption"/>
<xsl:param name="value"/>
<tr><td width="150" class="bcr" bgcolor="#DDE4EE" valign="top"><xsl:value-of select="$caption"/></td>
<td class="nc" bgcolor="#F2F5F9"><xsl:value-of select="$value"/></td></tr>
</xsl:template>

<xsl:template name="yesno">
<xsl:param name="flag"/>
<xsl:choose><xsl:when test="$flag = '1'"><xsl:value-of select="$T_032"/></xsl:when><xsl:otherwise><xsl:value-of select="$T_033"/></xsl:otherwise></xsl:choose>
</xsl:template>

<xsl:template match="Analysis">
<xsl:variable name="s" select="Summary"/>
<xsl:choose>
<xsl:when test="$s/MPEGErrors/@value = '0' and $s/BadVBR/@value = '0' and $s/BadVBRHeader/@value = '0' and $s/NullFile/@value = '0' and $s/BrokenXING/@value = '0' and $s/LeadingBytes/@value = '0' and $s/BadAPIC/@value = '0'">
<p><div class="clsTableHeadGreen"><xsl:value-of select="$T_008"/></div></p>
</xsl:when>
<xsl:otherwise>
<table border="0" cellspacing="1" cellpadding="1" width="100%">
<xsl:if test="$s/NullFile/@value != '0'">
<tr><td class="clsTableHeadRed"><xsl:value-of select="$T_009"/><br/><xsl:value-of select="$T_010"/><br/><xsl:value-of select="$T_011"/></td></tr>
</xsl:if>
<xsl:if test="$s/BrokenXING/@value != '0'">
<tr><td class="clsTableHeadRed"><xsl:value-of select="$T_012"/><br/><xsl:value-of select="$T_013"/></td></tr>
</xsl:if>
<xsl:if test="$s/NullFile/@value = '0'">
<xsl:if test="$s/MPEGErrors/@value != '0'"><tr><td class="clsTableHeadRed"><xsl:value-of select="$T_014"/><xsl:text> </xsl:text><xsl:value-of select="$s/MPEGErrors/@value"/></td></tr></xsl:if>
<xsl:if test="$s/BadVBR/@value != '0'"><tr><td class="clsTableHeadRed"><xsl:value-of select="$T_015"/></td></tr></xsl:if>
<xsl:if test="$s/BadVBRHeader/@value != '0'"><tr><td class="clsTableHeadRed"><xsl:value-of select="$T_016"/></td></tr></xsl:if>
<xsl:if test="$s/LeadingBytes/@value != '0'"><tr><td class="clsTableHeadRed"><xsl:value-of select="$T_017"/><xsl:text> </xsl:text><xsl:value-of select="$s/LeadingBytes/@value"/></td></tr></xsl:if>
<xsl:if test="$s/BadAPIC/@value != '0'"><tr><td class="clsTableHeadRed"><xsl:value-of select="$T_018"/></td></tr></xsl:if>
</xsl:if>
</table>
</xsl:otherwise>
</xsl:choose>

<p><div class="clsTableHead"><xsl:value-of select="$T_019"/></div></p>
<table border="0" cellspacing="1" cellpadding="1" width="100%">
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_020"/><xsl:with-param name="value" select="Overview/Path/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_021"/><xsl:with-param name="value" select="Overview/Filename/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_022"/><xsl:with-param name="value" select="concat(Overview/Filesize/@value, ' ', $T_023)"/></xsl:call-template>
<xsl:for-each select="Overview/ID3v1 | Overview/ID3v2 | Overview/L3v2 | Overview/APE2">
<xsl:if test="@value = '1'">
<xsl:call-template name="row"><xsl:with-param name="caption" select="name()"/><xsl:with-param name="value" select="concat(@size, ' ', $T_023)"/></xsl:call-template>
</xsl:if>
</xsl:for-each>
</table>

<xsl:for-each select="vbri-tag | xing-tag | lame-tag">
<p><div class="clsTableHead"><xsl:choose><xsl:when test="name() = 'vbri-tag'"><xsl:value-of select="$T_024"/></xsl:when><xsl:when test="name() = 'xing-tag'"><xsl:value-of select="$T_025"/></xsl:when><xsl:otherwise><xsl:value-of select="$T_026"/></xsl:otherwise></xsl:choose></div></p>
<table border="0" cellspacing="1" cellpadding="1" width="100%">
<xsl:for-each select="*">
<xsl:call-template name="row"><xsl:with-param name="caption" select="name()"/><xsl:with-param name="value"><xsl:choose><xsl:when test="name() = 'toc'">100</xsl:when><xsl:otherwise><xsl:value-of select="@value"/></xsl:otherwise></xsl:choose></xsl:with-param></xsl:call-template>
</xsl:for-each>
</table>
</xsl:for-each>

<xsl:variable name="m" select="MPEGOverview"/>
<p><div class="clsTableHead"><xsl:value-of select="$T_027"/></div></p>
<table border="0" cellspacing="1" cellpadding="1" width="100%">
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_028"/><xsl:with-param name="value" select="$m/Start/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_029"/><xsl:with-param name="value" select="$m/End/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_022"/><xsl:with-param name="value" select="concat($m/Size/@value, ' ', $T_023)"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_006"/><xsl:with-param name="value" select="$m/Length/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_003"/><xsl:with-param name="value" select="concat($m/Bitrate/@value, ' ', $T_030)"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_031"/><xsl:with-param name="value"><xsl:call-template name="yesno"><xsl:with-param name="flag" select="$m/VBR/@value"/></xsl:call-template></xsl:with-param></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_034"/><xsl:with-param name="value" select="$m/Encoder/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_035"/><xsl:with-param name="value" select="$m/Channels/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_036"/><xsl:with-param name="value" select="$m/Emphasis/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_037"/><xsl:with-param name="value" select="$m/TotalFrames/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_038"/><xsl:with-param name="value" select="$m/Version/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_039"/><xsl:with-param name="value" select="$m/Layer/@value"/></xsl:call-template>
</table>

<xsl:variable name="h" select="MPEGHeader"/>
<p><div class="clsTableHead"><xsl:value-of select="$T_040"/></div></p>
<table border="0" cellspacing="1" cellpadding="1" width="100%">
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_041"/><xsl:with-param name="value" select="$h/FirstSync/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_042"/><xsl:with-param name="value" select="$h/NumberOfSyncs/@value"/></xsl:call-template>
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_043"/><xsl:with-param name="value"><xsl:call-template name="yesno"><xsl:with-param name="flag" select="$h/CompleteFile/@value"/></xsl:call-template></xsl:with-param></xsl:call-template>
<xsl:if test="$h/BadLeadingData/@value != '0'">
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_044"/><xsl:with-param name="value" select="concat($h/BadLeadingData/@value, ' ', $T_023)"/></xsl:call-template>
</xsl:if>
</table>

<xsl:if test="MPEGSyncErrors/MPEGSyncError">
<p><div class="clsTableHeadRed"><xsl:value-of select="$T_045"/></div></p>
<table border="0" cellspacing="1" cellpadding="1" width="100%">
<tr><td class="bcr" bgcolor="#EEABAF"><xsl:value-of select="$T_046"/></td><td class="bcr" bgcolor="#EEABAF"><xsl:value-of select="$T_047"/></td><td class="bcr" bgcolor="#EEABAF"><xsl:value-of select="$T_048"/></td><td class="bcr" bgcolor="#EEABAF"></td></tr>
<xsl:for-each select="MPEGSyncErrors/MPEGSyncError">
<tr>
<td class="nc" bgcolor="#F5E3E4"><xsl:value-of select="concat(Position, ' ', $T_023)"/></td>
<td class="nc" bgcolor="#F5E3E4"><xsl:value-of select="SyncNo"/></td>
<td class="nc" bgcolor="#F5E3E4"><xsl:value-of select="concat('(', Time, ')')"/></td>
<td class="nc" bgcolor="#F5E3E4"><a href="{concat('tavrin-mpega:play?seconds=', TimeInSeconds)}"><xsl:value-of select="$T_049"/></a></td>
</tr>
</xsl:for-each>
</table>
</xsl:if>

<xsl:variable name="d" select="BitrateDistribution"/>
<p><div class="clsTableHead"><xsl:value-of select="$T_050"/></div></p>
<table border="0" cellspacing="1" cellpadding="1" width="100%">
<xsl:call-template name="row"><xsl:with-param name="caption" select="$T_051"/><xsl:with-param name="value" select="concat($d/@CalculatedBitrate, ' ', $T_030)"/></xsl:call-template>
</table>
<table border="0" cellspacing="1" cellpadding="1" width="100%">
<tr><td class="bcr" bgcolor="#DDE4EE"><xsl:value-of select="$T_003"/></td><td class="bcr" bgcolor="#DDE4EE"><xsl:value-of select="$T_052"/></td><td class="bcr" bgcolor="#DDE4EE"><xsl:value-of select="$T_053"/></td></tr>
<xsl:for-each select="$d/Items/Item">
<tr><td class="nc" bgcolor="#F2F5F9"><xsl:value-of select="Bitrate/@value"/></td><td class="nc" bgcolor="#F2F5F9"><xsl:value-of select="Count/@value"/></td><td class="nc" bgcolor="#F2F5F9"><xsl:value-of select="concat(Percent/@value, ' %')"/></td></tr>
</xsl:for-each>
</table>
</xsl:template>

</xsl:stylesheet>
